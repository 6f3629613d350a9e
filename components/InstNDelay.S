/* Tick routine of the delay of up to 65,535 ticks. Its 176-byte block and the ring of
   65,536 four-lane rows that the block points to are laid out in StreamBlockLayouts.h.

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept, the four
   lanes come back in xmm0. The signal goes into the ring row at the write index before the
   delayed rows are read, so a delay of 0 ticks gives this tick's signal. Each lane has its
   own delay, Delay * 44,100 rounded to nearest; every ring index is kept to 16 bits, so
   any delay, a NaN too, reads inside the ring. An input with a code word of 0 gives 0. */
#include "components/StreamBlockLayouts.h"
    .intel_syntax noprefix
#include "components/TickMacros.inc"
    .text

/* xmm\k = lane k of the ring row (write index - delay of lane k) mod 65,536; edx = ring. */
.macro NDELAY_READ_LANE k
    mov eax, dword ptr [ebp + NDELAY_WRITE_INDEX]
    sub eax, dword ptr [ebp + NDELAY_TICKS + 4 * \k]
    and eax, 0xFFFF
    shl eax, 4
    movss xmm\k, dword ptr [edx + eax + 4 * \k]
.endm

    TICK_ROUTINE _NDelayTick
    TICK_ENTER
    TICK_CALL_INPUT NDELAY_SIGNAL
    mov edx, dword ptr [ebp + NDELAY_RING]
    mov eax, dword ptr [ebp + NDELAY_WRITE_INDEX]
    shl eax, 4
    movaps xmmword ptr [edx + eax], xmm0
    TICK_CALL_INPUT NDELAY_DELAY
    mulps xmm0, xmmword ptr [ebp + NDELAY_TICKS_PER_SECOND]
    cvtps2dq xmm0, xmm0
    movdqa xmmword ptr [ebp + NDELAY_TICKS], xmm0
    mov edx, dword ptr [ebp + NDELAY_RING]
    NDELAY_READ_LANE 0
    NDELAY_READ_LANE 1
    NDELAY_READ_LANE 2
    NDELAY_READ_LANE 3
    TICK_JOIN_LANES
    mov eax, dword ptr [ebp + NDELAY_WRITE_INDEX]
    inc eax
    and eax, 0xFFFF
    mov dword ptr [ebp + NDELAY_WRITE_INDEX], eax
    TICK_ANSWER_ROW NDELAY_OUTPUT
