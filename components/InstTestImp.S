/* Tick routine of the test impulse; its block is laid out in StreamBlockLayouts.h. The
   result is the one row on the tick whose stamp is 0 and the zero row on any other; a
   second call in the same tick gives the stored result.

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept, the four
   lanes come back in xmm0. */
#include "components/StreamBlockLayouts.h"
    .intel_syntax noprefix
#include "components/TickMacros.inc"
    .text

    TICK_ROUTINE _TestImpTick
    TICK_ENTER
    movaps xmm0, xmmword ptr [ebp + kTestImpZeroRow]
    test ecx, ecx
    jnz 1f
    movaps xmm0, xmmword ptr [ebp + kTestImpOneRow]
1:
    TICK_ANSWER_ROW kTestImpResultRow
