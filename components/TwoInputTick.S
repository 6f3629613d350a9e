/* Tick routines of the two-input stream components (sum, product, larger, smaller). They
   share one data block of 128 bytes, laid out in StreamBlockLayouts.h, and differ only in
   the packed instruction that combines input 1's row (a) with input 0's row (b).

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept, the four
   lanes come back in xmm0. An input of speed 0 is read on the first tick after a note-on
   and then held; an input of speed 2 is called every tick. A code word of 0 is never
   called: the input then gives a row of zeros (or keeps its held row). */
#include "components/StreamBlockLayouts.h"
    .intel_syntax noprefix
#include "components/TickMacros.inc"
    .text

/* The value of one input: esi = its closure in the block, eax = its speed code, edx = its
   held row. Speed 2 calls the input (as a tail call, so the input returns to the caller),
   speed 0 takes the held row, anything else gives zeros. */
    .balign 16
TwoInputValue:
    cmp eax, 2
    jne 1f
    cmp dword ptr [esi], 0
    je 2f
    jmp dword ptr [esi]
1:
    test eax, eax
    jne 2f
    movaps xmm0, xmmword ptr [edx]
    ret
2:
    xorps xmm0, xmm0
    ret

/* The value of one input into xmm0, by the speed the routine was chosen for: 2 calls the
   input (zeros for a code word of 0), 0 takes the held row, -1 looks at the speed code in
   the block (TwoInputValue). */
.macro TWO_INPUT_VALUE closure, speedword, held, speed
  .if \speed == 2
    TICK_CALL_INPUT \closure
  .elseif \speed == 0
    movaps xmm0, xmmword ptr [ebp + \held]
  .else
    lea esi, [ebp + \closure]
    mov eax, dword ptr [ebp + \speedword]
    lea edx, [ebp + \held]
    call TwoInputValue
  .endif
.endm

/* The held row at `held` = the value of the input whose closure lies at `closure`; a code
   word of 0 leaves the row as it is. */
.macro TWO_INPUT_HOLD closure, held
    cmp dword ptr [ebp + \closure], 0
    je 100f
    lea esi, [ebp + \closure]
    call dword ptr [esi]
    movaps xmmword ptr [ebp + \held], xmm0
100:
.endm

/* One routine: the operation, and the speeds of input 0 and input 1 it is made for (-1:
   any, read from the block at every tick). The build picks the one of the pair of speeds
   it found; all of them compute the same rows. */
.macro TWO_INPUT_TICK name, combine, speed0, speed1
    TICK_ROUTINE \name
    TICK_ENTER
    /* First tick after a note-on in the unit: refresh both held rows. */
    cmp dword ptr [ebp + kTwoInputTrigger], 0
    je 3f
    TWO_INPUT_HOLD kTwoInputClosure0, kTwoInputHeld0
    TWO_INPUT_HOLD kTwoInputClosure1, kTwoInputHeld1
    mov dword ptr [ebp + kTwoInputTrigger], 0
3:
    TWO_INPUT_VALUE kTwoInputClosure0, kTwoInputSpeed0, kTwoInputHeld0, \speed0
    movaps xmmword ptr [ebp + kTwoInputScratchRow], xmm0
    TWO_INPUT_VALUE kTwoInputClosure1, kTwoInputSpeed1, kTwoInputHeld1, \speed1
    \combine xmm0, xmmword ptr [ebp + kTwoInputScratchRow]
    TICK_ANSWER_ROW kTwoInputResultRow
.endm

/* Each operation for any speeds, then for the pairs (2, 2), (2, 0), (0, 2) and (0, 0). */
.macro TWO_INPUT_ROUTINES name, combine
    TWO_INPUT_TICK _TwoInput\name\()Tick, \combine, -1, -1
    TWO_INPUT_TICK _TwoInput\name\()Tick22, \combine, 2, 2
    TWO_INPUT_TICK _TwoInput\name\()Tick20, \combine, 2, 0
    TWO_INPUT_TICK _TwoInput\name\()Tick02, \combine, 0, 2
    TWO_INPUT_TICK _TwoInput\name\()Tick00, \combine, 0, 0
.endm

    TWO_INPUT_ROUTINES Add, addps
    TWO_INPUT_ROUTINES Mult, mulps
    /* maxps and minps give their second operand (input 0) on equal lanes and on a NaN. */
    TWO_INPUT_ROUTINES Max, maxps
    TWO_INPUT_ROUTINES Min, minps

/* The product for the single-voice kind of unit (x87), on its 28-byte block. It returns the
   product in st(0) as the only value on the FPU stack. An input with a code word of 0
   counts as 0.0. */
    TICK_ROUTINE _MultX87Tick
    TICK_ENTER
    TICK_CALL_INPUT_X87 kMultX87Closure0
    fstp dword ptr [ebp + kMultX87Value0]
    TICK_CALL_INPUT_X87 kMultX87Closure1
    fmul dword ptr [ebp + kMultX87Value0]
    TICK_ANSWER_X87 kMultX87Result
