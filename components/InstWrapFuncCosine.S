/* Tick routines of the cosine wrap: cos(2 pi x) of the input x in cycles, read from the
   cosine table. Their blocks are laid out in StreamBlockLayouts.h.

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept. The
   four-lane routine returns its lanes in xmm0, the single-voice one lane 0 in st(0). The
   index is x * 65,536 rounded to nearest and kept to 16 bits, so any value, a NaN and an
   infinity too, reads inside the table. An input with a code word of 0 gives x = 0. */
#include "components/StreamBlockLayouts.h"
    .intel_syntax noprefix
#include "components/TickMacros.inc"
    .text

    TICK_ROUTINE _CosineWrapTick
    TICK_ENTER
    TICK_CALL_INPUT COSINE_INPUT
    mulps xmm0, xmmword ptr [ebp + COSINE_SCALE]
    /* A lane no 32-bit integer holds converts to 0x80000000, whose low 16 bits are 0. */
    cvtps2dq xmm0, xmm0
    pslld xmm0, 16
    psrld xmm0, 16
    movdqa xmmword ptr [ebp + COSINE_INDEX], xmm0
    mov edx, dword ptr [ebp + COSINE_TABLE]
    TICK_GATHER COSINE_INDEX
    TICK_ANSWER_ROW COSINE_OUTPUT

/* The single-voice form: lane 0, rounded in the FPU's present mode. */
    TICK_ROUTINE _CosineWrapX87Tick
    TICK_ENTER
    TICK_CALL_INPUT_X87 COSINE_X87_INPUT
    fmul dword ptr [ebp + COSINE_X87_SCALE]
    fistp dword ptr [ebp + COSINE_X87_INDEX]
    mov eax, dword ptr [ebp + COSINE_X87_INDEX]
    and eax, 0xFFFF
    mov edx, dword ptr [ebp + COSINE_X87_TABLE]
    fld dword ptr [edx + eax * 4]
    TICK_ANSWER_X87 COSINE_X87_OUTPUT
