/* The data blocks of the Pack and UnPack routines (PackRoutines.S), in bytes from the
   block's start. Included by the routines and by the components that build the blocks. */
#pragma once

/* Pack: four mono inputs into the four lanes of one poly stream. */
#define PACK_BLOCK_BYTES 256
#define PACK_STAMP 0
#define PACK_RESULT_ROW 16
#define PACK_LANE_MASKS 32      /* four rows: mask i keeps lane i */
#define PACK_CLOSURES 96        /* closure of input i at 96 + 16 i */
#define PACK_CLOSURE_STEP 16
#define PACK_ZERO_ROW 160
#define PACK_MASKED_ROWS 176    /* four rows: input i's result in lane i, written every tick */
#define PACK_LAST_ROW 240       /* zeros written when built; not read */

/* UnPack: one block per output; output i copies lane i of the input into all four. */
#define UNPACK_BLOCK_BYTES 48
#define UNPACK_STAMP 0
#define UNPACK_RESULT_ROW 16
#define UNPACK_CLOSURE 32
