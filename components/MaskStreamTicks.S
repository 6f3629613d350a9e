/* Tick routines of the mask converters between number streams and the mask streams: a
   sync lane is true with every bit set and false with none; a trigger lane is 0 on the
   tick it triggers and has every bit set otherwise. Their blocks are laid out in
   StreamBlockLayouts.h.

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept, the
   four lanes come back in xmm0. Input 0 gives x, a row of zeros when its code word is 0;
   the result row is stored and answered again for the same stamp. */
#include "components/StreamBlockLayouts.h"
    .intel_syntax noprefix
#include "components/TickMacros.inc"
    .text

.macro MASK_TICK name, input
    TICK_ROUTINE \name
    TICK_ENTER
    TICK_CALL_INPUT \input
.endm

.macro MASK_TICK_END
    TICK_ANSWER_ROW MASK_RESULT
.endm

/* True where x is not below the threshold; a NaN is not below it. */
    MASK_TICK _PolyToSyncTick, MASK_THRESHOLD_INPUT
    cmpnltps xmm0, xmmword ptr [ebp + MASK_THRESHOLD]
    MASK_TICK_END

/* A trigger where the previous x was at or below the threshold (a NaN is not) and x is
   not below it; x becomes the previous one. */
    MASK_TICK _PolyToTrigTick, MASK_THRESHOLD_INPUT
    movaps xmm1, xmmword ptr [ebp + MASK_THRESHOLD_PREVIOUS]
    cmpleps xmm1, xmmword ptr [ebp + MASK_THRESHOLD]
    movaps xmmword ptr [ebp + MASK_THRESHOLD_PREVIOUS], xmm0
    cmpnltps xmm0, xmmword ptr [ebp + MASK_THRESHOLD]
    andps xmm0, xmm1
    xorps xmm0, xmmword ptr [ebp + MASK_THRESHOLD_ONES]
    MASK_TICK_END

/* 1.0 in a true lane, 0.0 in a false one. */
    MASK_TICK _SyncToPolyTick, MASK_READER_INPUT
    andps xmm0, xmmword ptr [ebp + MASK_ONE]
    MASK_TICK_END

/* 1.0 in a triggering lane, 0.0 otherwise. */
    MASK_TICK _PTrigToPolyTick, MASK_READER_INPUT
    andnps xmm0, xmmword ptr [ebp + MASK_ONE]
    MASK_TICK_END

/* A trigger where the sync lane turns true: NOT (x AND NOT previous); x becomes the
   previous one. */
    MASK_TICK _SyncToPTrigTick, MASK_READER_INPUT
    movaps xmm1, xmmword ptr [ebp + MASK_READER_PREVIOUS]
    movaps xmmword ptr [ebp + MASK_READER_PREVIOUS], xmm0
    andnps xmm1, xmm0
    xorps xmm1, xmmword ptr [ebp + MASK_READER_ONES]
    movaps xmm0, xmm1
    MASK_TICK_END
