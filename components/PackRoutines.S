/* Tick routines of Pack and UnPack; their blocks are laid out in StreamBlockLayouts.h.

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept, the four
   lanes come back in xmm0. An input whose code word is 0 is never called. */
#include "components/StreamBlockLayouts.h"
    .intel_syntax noprefix
#include "components/TickMacros.inc"
    .text

/* Input i's result masked to lane i into masked row i; an input without code leaves its
   row at zero. */
.macro PACK_INPUT i
    cmp dword ptr [ebp + PACK_CLOSURES + PACK_CLOSURE_STEP * \i], 0
    je 10\i\()f
    lea esi, [ebp + PACK_CLOSURES + PACK_CLOSURE_STEP * \i]
    call dword ptr [esi]
    andps xmm0, xmmword ptr [ebp + PACK_LANE_MASKS + 16 * \i]
    movaps xmmword ptr [ebp + PACK_MASKED_ROWS + 16 * \i], xmm0
10\i\():
.endm

    TICK_ROUTINE _PackTick
    TICK_ENTER
    movaps xmm0, xmmword ptr [ebp + PACK_ZERO_ROW]
    movaps xmmword ptr [ebp + PACK_MASKED_ROWS], xmm0
    movaps xmmword ptr [ebp + PACK_MASKED_ROWS + 16], xmm0
    movaps xmmword ptr [ebp + PACK_MASKED_ROWS + 32], xmm0
    movaps xmmword ptr [ebp + PACK_MASKED_ROWS + 48], xmm0
    PACK_INPUT 0
    PACK_INPUT 1
    PACK_INPUT 2
    PACK_INPUT 3
    movaps xmm0, xmmword ptr [ebp + PACK_ZERO_ROW]
    addps xmm0, xmmword ptr [ebp + PACK_MASKED_ROWS]
    addps xmm0, xmmword ptr [ebp + PACK_MASKED_ROWS + 16]
    addps xmm0, xmmword ptr [ebp + PACK_MASKED_ROWS + 32]
    addps xmm0, xmmword ptr [ebp + PACK_MASKED_ROWS + 48]
    TICK_ANSWER_ROW PACK_RESULT_ROW

/* UnPack output `lane`: the input's row with that lane copied into all four. Without input
   code the result row keeps its value, 0.0 from the build. */
.macro UNPACK_TICK name, lane
    TICK_ROUTINE \name
    TICK_ENTER
    cmp dword ptr [ebp + UNPACK_CLOSURE], 0
    je 9f
    lea esi, [ebp + UNPACK_CLOSURE]
    call dword ptr [esi]
    shufps xmm0, xmm0, 0x55 * \lane
    TICK_ANSWER_ROW UNPACK_RESULT_ROW
.endm

    UNPACK_TICK _UnPackTick0, 0
    UNPACK_TICK _UnPackTick1, 1
    UNPACK_TICK _UnPackTick2, 2
    UNPACK_TICK _UnPackTick3, 3
