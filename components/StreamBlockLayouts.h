/* Data-block layouts of the sine-sync oscillator, the cosine wrap, the delays and the mask
   converters, in bytes from the block's start. Plain macros, so that the C++ builders and
   the preprocessed assembly routines read the same numbers. Every row lies on a 16-byte
   boundary; the word at 0 is the stamp of the last computed tick. */
#pragma once

/* The sine with sync: the oscillator block of InstGen.h, then the trigger input. */
#define SINE_SYNC_BLOCK_BYTES 640
#define SINE_SYNC_CLOSURE 0x1E0
#define SINE_SYNC_VALUE 0x1F0

/* The cosine wrap, four lanes. */
#define COSINE_BLOCK_BYTES 80
#define COSINE_OUTPUT 0x10
#define COSINE_SCALE 0x20          /* 65,536.0: cycles to table units */
#define COSINE_INPUT 0x30
#define COSINE_TABLE 0x38
#define COSINE_INDEX 0x40
/* Its single-voice (x87) form: words at 4-byte steps, carved as two rows so that the blocks
   after it stay aligned. */
#define COSINE_X87_BLOCK_BYTES 32
#define COSINE_X87_OUTPUT 0x04
#define COSINE_X87_INPUT 0x08
#define COSINE_X87_TABLE 0x10
#define COSINE_X87_SCALE 0x14
#define COSINE_X87_INDEX 0x18

/* The delay of up to 65,535 ticks. */
#define NDELAY_BLOCK_BYTES 176
#define NDELAY_OUTPUT 0x20
#define NDELAY_SIGNAL 0x30
#define NDELAY_DELAY 0x38
#define NDELAY_RING 0x48           /* 65,536 rows of four lanes, 16-byte aligned */
#define NDELAY_WRITE_INDEX 0x60
#define NDELAY_TICKS_PER_SECOND 0x70
#define NDELAY_TICKS 0x80          /* the delay of this tick in ticks, per lane */
#define NDELAY_RING_ROWS 65536

/* The one-sample delay, four lanes. */
#define DELAY1_BLOCK_BYTES 64
#define DELAY1_CURRENT 0x10        /* the input of the last computed tick */
#define DELAY1_OUTPUT 0x20
#define DELAY1_INPUT 0x30
/* Its single-voice (x87) form, carved as two rows. */
#define DELAY1_X87_BLOCK_BYTES 32
#define DELAY1_X87_CURRENT 0x04
#define DELAY1_X87_OUTPUT 0x08
#define DELAY1_X87_INPUT 0x0C

/* The mask converters. The threshold converters (poly to sync, poly to trigger): */
#define MASK_THRESHOLD_BLOCK_BYTES 96
#define MASK_RESULT 0x10
#define MASK_THRESHOLD 0x20
#define MASK_THRESHOLD_INPUT 0x30
#define MASK_THRESHOLD_PREVIOUS 0x40
#define MASK_THRESHOLD_ONES 0x50
/* The mask readers (sync to poly, trigger to poly, sync to trigger): */
#define MASK_READER_BLOCK_BYTES 96
#define MASK_EDGE_BLOCK_BYTES 112
#define MASK_ONE 0x20              /* 1.0 in every lane */
#define MASK_READER_ONES 0x40
#define MASK_READER_INPUT 0x50
#define MASK_READER_PREVIOUS 0x60
