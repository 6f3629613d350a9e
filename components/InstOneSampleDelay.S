/* Tick routines of the one-sample delay: each tick answers the input of the tick before.
   Their blocks are laid out in StreamBlockLayouts.h.

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept. The
   four-lane routine returns its lanes in xmm0, the single-voice one lane 0 in st(0). The
   answer is stored, with the stamp, before the input runs: a feedback path that comes
   back to the delay within the tick gets it and ends there. An input with a code word of
   0 is never called; it counts as 0. */
#include "components/StreamBlockLayouts.h"
    .intel_syntax noprefix
#include "components/TickMacros.inc"
    .text

    TICK_ROUTINE _OneSampleDelayTick
    TICK_ENTER
    movaps xmm0, xmmword ptr [ebp + DELAY1_CURRENT]
    movaps xmmword ptr [ebp + DELAY1_OUTPUT], xmm0
    TICK_CALL_INPUT DELAY1_INPUT
    movaps xmmword ptr [ebp + DELAY1_CURRENT], xmm0
9:
    movaps xmm0, xmmword ptr [ebp + DELAY1_OUTPUT]
    TICK_LEAVE

    TICK_ROUTINE _OneSampleDelayX87Tick
    TICK_ENTER
    mov eax, dword ptr [ebp + DELAY1_X87_CURRENT]
    mov dword ptr [ebp + DELAY1_X87_OUTPUT], eax
    TICK_CALL_INPUT_X87 DELAY1_X87_INPUT
    fstp dword ptr [ebp + DELAY1_X87_CURRENT]
9:
    fld dword ptr [ebp + DELAY1_X87_OUTPUT]
    TICK_LEAVE
