/* The data-block layouts of the hand-written tick routines, in bytes from the block's
   start: one row a line, read by the C++ builders (as int constants) and by the
   preprocessed assembly routines (as assembler symbols), so that both use the same numbers.
   Every SSE block's rows lie on 16-byte boundaries; the word at 0 is the stamp of the last
   computed tick (kStampOffset of the code contract). */
#pragma once

#ifdef __ASSEMBLER__
#define BLOCK_LAYOUT(name, value) .set name, value
#else
#define BLOCK_LAYOUT(name, value) constexpr int name = value;
#endif

/* The lane row (StreamRoutines.S): the value rows of the note-to-voice outputs and the float
   converters. Its single-voice form holds one float and is carved as one row, so that the
   blocks after it stay aligned. */
BLOCK_LAYOUT(kLaneRowBlockBytes, 32)
BLOCK_LAYOUT(kLaneRowValue, 0x10)
BLOCK_LAYOUT(kLaneValueX87BlockBytes, 16)
BLOCK_LAYOUT(kLaneValueX87Value, 0x04)

/* The mix-down of the poly-to-mono component (StreamRoutines.S): the block its outputs
   play, which sums the voice table. */
BLOCK_LAYOUT(kMixDownBlockBytes, 112)
BLOCK_LAYOUT(kMixDownScratchRow, 0x10)     /* masked result of the last voice called */
BLOCK_LAYOUT(kMixDownPairTable, 0x20)      /* address of the table of voice closures */
BLOCK_LAYOUT(kMixDownPairCount, 0x24)
BLOCK_LAYOUT(kMixDownSumRow, 0x30)
BLOCK_LAYOUT(kMixDownZeroRow, 0x40)
BLOCK_LAYOUT(kMixDownMaskTable, 0x50)      /* address of the table of lane masks */
BLOCK_LAYOUT(kMixDownPreviousRow, 0x60)    /* the sum row as the tick before left it */

/* A further block of the mix-down, in a unit whose code reads the mono sum back
   (StreamRoutines.S): it answers the played block's total of the tick before. */
BLOCK_LAYOUT(kMixDownFedBackBlockBytes, 32)
BLOCK_LAYOUT(kMixDownFedBackPlayed, 0x04)  /* address of the played block; 0 when none */
BLOCK_LAYOUT(kMixDownFedBackRow, 0x10)     /* the answer */

/* The audio input (StreamRoutines.S): tick k after the block start reads sample k. */
BLOCK_LAYOUT(kAudioInputBlockBytes, 80)
BLOCK_LAYOUT(kAudioInputResultRow, 0x10)
BLOCK_LAYOUT(kAudioInputBlockStart, 0x20)  /* the stamp of the host block's first tick */
BLOCK_LAYOUT(kAudioInputScratchRow, 0x30)
BLOCK_LAYOUT(kAudioInputBuffer, 0x40)      /* address of the sample buffer */

/* The test impulse (InstTestImp.S). */
BLOCK_LAYOUT(kTestImpBlockBytes, 64)
BLOCK_LAYOUT(kTestImpOneRow, 0x10)
BLOCK_LAYOUT(kTestImpZeroRow, 0x20)
BLOCK_LAYOUT(kTestImpResultRow, 0x30)

/* The four-voice oscillators (InstGen.S). */
BLOCK_LAYOUT(kGenBlockBytes, 480)
BLOCK_LAYOUT(kGenAccumulatorRow, 0x010)    /* phase per lane in table units */
BLOCK_LAYOUT(kGenOutputRow, 0x020)         /* the result of the last tick */
BLOCK_LAYOUT(kGenFreqClosure, 0x030)
BLOCK_LAYOUT(kGenPhaseClosure, 0x038)
BLOCK_LAYOUT(kGenIndexRow, 0x040)          /* the table index of each lane */
BLOCK_LAYOUT(kGenTableBase, 0x050)         /* four copies of the table's address */
BLOCK_LAYOUT(kGenScaleRow, 0x060)          /* 65,536.0: cycles to table units */
BLOCK_LAYOUT(kGenMapPointer, 0x0F0)
BLOCK_LAYOUT(kGenLowerWrapRow, 0x140)      /* -65,536.0 */
BLOCK_LAYOUT(kGenTickOffsetRow, 0x160)
BLOCK_LAYOUT(kGenLatchedIncrementRow, 0x170)
BLOCK_LAYOUT(kGenLatchedOffsetRow, 0x180)
BLOCK_LAYOUT(kGenNoteOnFlag, 0x190)        /* set by every note-on of the unit */
BLOCK_LAYOUT(kGenFreqSpeed, 0x194)
BLOCK_LAYOUT(kGenPhaseSpeed, 0x198)
BLOCK_LAYOUT(kGenNoteRow, 0x1A0)           /* sawtooth: the note table of each lane */
BLOCK_LAYOUT(kGenFreqAsReadRow, 0x1B0)     /* sawtooth: the frequency as read */
BLOCK_LAYOUT(kGenBinsRow, 0x1C0)           /* 1,023.0: frequency to map bin */
BLOCK_LAYOUT(kGenBinRow, 0x1D0)            /* sawtooth: the map bin whose note each lane has */

/* Their single-voice (x87) form: lane 0 only, words at 4-byte steps, carved as six rows so
   that the blocks after it stay on 16-byte boundaries. */
BLOCK_LAYOUT(kGenX87BlockBytes, 96)
BLOCK_LAYOUT(kGenX87Accumulator, 0x04)
BLOCK_LAYOUT(kGenX87Output, 0x08)
BLOCK_LAYOUT(kGenX87Freq, 0x0C)            /* the closure, or the constant value */
BLOCK_LAYOUT(kGenX87Index, 0x14)
BLOCK_LAYOUT(kGenX87TableBase, 0x18)
BLOCK_LAYOUT(kGenX87Scale, 0x1C)           /* 65,536.0 */
BLOCK_LAYOUT(kGenX87Note, 0x20)
BLOCK_LAYOUT(kGenX87FreqMagnitude, 0x24)
BLOCK_LAYOUT(kGenX87Map, 0x28)
BLOCK_LAYOUT(kGenX87Bins, 0x2C)            /* 1,023.0 */
BLOCK_LAYOUT(kGenX87Bin, 0x30)
BLOCK_LAYOUT(kGenX87Phase, 0x34)
BLOCK_LAYOUT(kGenX87LowerWrap, 0x3C)       /* -65,536.0 */

/* The sine with sync: the oscillator block, then the trigger input. */
BLOCK_LAYOUT(SINE_SYNC_BLOCK_BYTES, 640)
BLOCK_LAYOUT(SINE_SYNC_CLOSURE, 0x1E0)
BLOCK_LAYOUT(SINE_SYNC_VALUE, 0x1F0)

/* The cosine wrap, four lanes. */
BLOCK_LAYOUT(COSINE_BLOCK_BYTES, 80)
BLOCK_LAYOUT(COSINE_OUTPUT, 0x10)
BLOCK_LAYOUT(COSINE_SCALE, 0x20)           /* 65,536.0: cycles to table units */
BLOCK_LAYOUT(COSINE_INPUT, 0x30)
BLOCK_LAYOUT(COSINE_TABLE, 0x38)
BLOCK_LAYOUT(COSINE_INDEX, 0x40)
/* Its single-voice (x87) form: words at 4-byte steps, carved as two rows so that the blocks
   after it stay aligned. */
BLOCK_LAYOUT(COSINE_X87_BLOCK_BYTES, 32)
BLOCK_LAYOUT(COSINE_X87_OUTPUT, 0x04)
BLOCK_LAYOUT(COSINE_X87_INPUT, 0x08)
BLOCK_LAYOUT(COSINE_X87_TABLE, 0x10)
BLOCK_LAYOUT(COSINE_X87_SCALE, 0x14)
BLOCK_LAYOUT(COSINE_X87_INDEX, 0x18)

/* The delay of up to 65,535 ticks. */
BLOCK_LAYOUT(NDELAY_BLOCK_BYTES, 176)
BLOCK_LAYOUT(NDELAY_OUTPUT, 0x20)
BLOCK_LAYOUT(NDELAY_SIGNAL, 0x30)
BLOCK_LAYOUT(NDELAY_DELAY, 0x38)
BLOCK_LAYOUT(NDELAY_RING, 0x48)            /* 65,536 rows of four lanes, 16-byte aligned */
BLOCK_LAYOUT(NDELAY_WRITE_INDEX, 0x60)
BLOCK_LAYOUT(NDELAY_TICKS_PER_SECOND, 0x70)
BLOCK_LAYOUT(NDELAY_TICKS, 0x80)           /* the delay of this tick in ticks, per lane */
BLOCK_LAYOUT(NDELAY_RING_ROWS, 65536)

/* The one-sample delay, four lanes. */
BLOCK_LAYOUT(DELAY1_BLOCK_BYTES, 64)
BLOCK_LAYOUT(DELAY1_CURRENT, 0x10)         /* the input of the last computed tick */
BLOCK_LAYOUT(DELAY1_OUTPUT, 0x20)
BLOCK_LAYOUT(DELAY1_INPUT, 0x30)
/* Its single-voice (x87) form, carved as two rows. */
BLOCK_LAYOUT(DELAY1_X87_BLOCK_BYTES, 32)
BLOCK_LAYOUT(DELAY1_X87_CURRENT, 0x04)
BLOCK_LAYOUT(DELAY1_X87_OUTPUT, 0x08)
BLOCK_LAYOUT(DELAY1_X87_INPUT, 0x0C)

/* The mask converters. The threshold converters (poly to sync, poly to trigger): */
BLOCK_LAYOUT(MASK_THRESHOLD_BLOCK_BYTES, 96)
BLOCK_LAYOUT(MASK_RESULT, 0x10)
BLOCK_LAYOUT(MASK_THRESHOLD, 0x20)
BLOCK_LAYOUT(MASK_THRESHOLD_INPUT, 0x30)
BLOCK_LAYOUT(MASK_THRESHOLD_PREVIOUS, 0x40)
BLOCK_LAYOUT(MASK_THRESHOLD_ONES, 0x50)
/* The mask readers (sync to poly, trigger to poly, sync to trigger): */
BLOCK_LAYOUT(MASK_READER_BLOCK_BYTES, 96)
BLOCK_LAYOUT(MASK_EDGE_BLOCK_BYTES, 112)
BLOCK_LAYOUT(MASK_ONE, 0x20)               /* 1.0 in every lane */
BLOCK_LAYOUT(MASK_READER_ONES, 0x40)
BLOCK_LAYOUT(MASK_READER_INPUT, 0x50)
BLOCK_LAYOUT(MASK_READER_PREVIOUS, 0x60)

/* The two-input stream components (TwoInputTick.S): sum, product, larger, smaller. */
BLOCK_LAYOUT(kTwoInputBlockBytes, 128)
BLOCK_LAYOUT(kTwoInputResultRow, 0x10)     /* the result of the last tick */
BLOCK_LAYOUT(kTwoInputScratchRow, 0x20)    /* input 0's row during a tick */
BLOCK_LAYOUT(kTwoInputClosure0, 0x40)
BLOCK_LAYOUT(kTwoInputClosure1, 0x48)
BLOCK_LAYOUT(kTwoInputSpeed0, 0x50)        /* i32 speed codes, read by the routine */
BLOCK_LAYOUT(kTwoInputSpeed1, 0x54)
BLOCK_LAYOUT(kTwoInputTrigger, 0x58)       /* set by every note-on of the unit */
BLOCK_LAYOUT(kTwoInputHeld0, 0x60)         /* per-voice inputs as read after the last note-on */
BLOCK_LAYOUT(kTwoInputHeld1, 0x70)

/* The single-voice (x87) product: stamp, result, input 0's value, two closures; no
   alignment. */
BLOCK_LAYOUT(kMultX87BlockBytes, 28)
BLOCK_LAYOUT(kMultX87Result, 0x04)
BLOCK_LAYOUT(kMultX87Value0, 0x08)
BLOCK_LAYOUT(kMultX87Closure0, 0x0C)
BLOCK_LAYOUT(kMultX87Closure1, 0x14)

/* The voice envelope (InstADSR.S): rows of four f32. */
BLOCK_LAYOUT(kADSRBlockBytes, 224)
BLOCK_LAYOUT(kADSRValueRow, 0x10)          /* the output and the envelope state */
BLOCK_LAYOUT(kADSRAttackRateRow, 0x20)     /* per tick */
BLOCK_LAYOUT(kADSRDecayRateRow, 0x30)
BLOCK_LAYOUT(kADSRSustainRow, 0x40)
BLOCK_LAYOUT(kADSRReleaseStepRow, 0x50)    /* the release rate, negated */
BLOCK_LAYOUT(kADSRPeakRow, 0x60)           /* 1.0 */
BLOCK_LAYOUT(kADSRStageRow, 0x70)          /* registered with the unit as its stage row */
BLOCK_LAYOUT(kADSRConstantRows, 0x80)      /* 0.0, 1.0, 2.0, 3.0, 4.0 and 5.0, one row each */

/* Pack (PackRoutines.S): four mono inputs into the four lanes of one poly stream. */
BLOCK_LAYOUT(PACK_BLOCK_BYTES, 256)
BLOCK_LAYOUT(PACK_STAMP, 0)
BLOCK_LAYOUT(PACK_RESULT_ROW, 16)
BLOCK_LAYOUT(PACK_LANE_MASKS, 32)          /* four rows: mask i keeps lane i */
BLOCK_LAYOUT(PACK_CLOSURES, 96)            /* closure of input i at 96 + 16 i */
BLOCK_LAYOUT(PACK_CLOSURE_STEP, 16)
BLOCK_LAYOUT(PACK_ZERO_ROW, 160)
BLOCK_LAYOUT(PACK_MASKED_ROWS, 176)        /* four rows: input i's result in lane i, written every tick */
BLOCK_LAYOUT(PACK_LAST_ROW, 240)           /* zeros written when built; not read */

/* UnPack: one block per output; output i copies lane i of the input into all four. */
BLOCK_LAYOUT(UNPACK_BLOCK_BYTES, 48)
BLOCK_LAYOUT(UNPACK_STAMP, 0)
BLOCK_LAYOUT(UNPACK_RESULT_ROW, 16)
BLOCK_LAYOUT(UNPACK_CLOSURE, 32)
