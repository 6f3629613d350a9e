/* Tick routines of the two-input stream components (sum, product, larger, smaller). They
   share one data block of 128 bytes (see TwoInputStream.h) and differ only in the packed
   instruction that combines input 1's row (a) with input 0's row (b).

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept, the four
   lanes come back in xmm0. An input of speed 0 is read on the first tick after a note-on
   and then held; an input of speed 2 is called every tick. A code word of 0 is never
   called: the input then gives a row of zeros (or keeps its held row). */
    .intel_syntax noprefix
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
    xorps xmm0, xmm0
    cmp dword ptr [ebp + \closure], 0
    je 100f
    lea esi, [ebp + \closure]
    call dword ptr [esi]
100:
  .elseif \speed == 0
    movaps xmm0, xmmword ptr [ebp + \held]
  .else
    lea esi, [ebp + \closure]
    mov eax, dword ptr [ebp + \speedword]
    lea edx, [ebp + \held]
    call TwoInputValue
  .endif
.endm

/* One routine: the operation, and the speeds of input 0 and input 1 it is made for (-1:
   any, read from the block at every tick). The build picks the one of the pair of speeds
   it found; all of them compute the same rows. */
.macro TWO_INPUT_TICK name, combine, speed0, speed1
    .globl \name
    .def \name; .scl 2; .type 32; .endef
    .balign 16
\name:
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp], ecx
    je 9f
    /* First tick after a note-on in the unit: refresh both held rows. */
    cmp dword ptr [ebp + 88], 0
    je 3f
    mov dword ptr [ebp], ecx
    cmp dword ptr [ebp + 64], 0
    je 1f
    lea esi, [ebp + 64]
    call dword ptr [esi]
    movaps xmmword ptr [ebp + 96], xmm0
1:
    cmp dword ptr [ebp + 72], 0
    je 2f
    lea esi, [ebp + 72]
    call dword ptr [esi]
    movaps xmmword ptr [ebp + 112], xmm0
2:
    mov dword ptr [ebp + 88], 0
3:
    /* The stamp goes in before the inputs run, so a path back into this block in the same
       tick finds the previous result. */
    mov dword ptr [ebp], ecx
    TWO_INPUT_VALUE 64, 80, 96, \speed0
    movaps xmmword ptr [ebp + 32], xmm0
    TWO_INPUT_VALUE 72, 84, 112, \speed1
    \combine xmm0, xmmword ptr [ebp + 32]
    movaps xmmword ptr [ebp + 16], xmm0
    pop ebp
    pop esi
    ret
9:
    movaps xmm0, xmmword ptr [ebp + 16]
    pop ebp
    pop esi
    ret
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

/* The product for the single-voice kind of unit (x87): a 28-byte block {stamp, result,
   input 0's value, closure of input 0, closure of input 1}, no alignment. It returns the
   product in st(0) as the only value on the FPU stack. An input with a code word of 0
   counts as 0.0. */
    .globl _MultX87Tick
    .def _MultX87Tick; .scl 2; .type 32; .endef
    .balign 16
_MultX87Tick:
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp], ecx
    je 9f
    mov dword ptr [ebp], ecx
    lea esi, [ebp + 12]
    cmp dword ptr [esi], 0
    je 1f
    call dword ptr [esi]
    fstp dword ptr [ebp + 8]
    jmp 2f
1:
    mov dword ptr [ebp + 8], 0
2:
    lea esi, [ebp + 20]
    cmp dword ptr [esi], 0
    je 3f
    call dword ptr [esi]
    jmp 4f
3:
    fldz
4:
    fmul dword ptr [ebp + 8]
    fst dword ptr [ebp + 4]
    pop ebp
    pop esi
    ret
9:
    fld dword ptr [ebp + 4]
    pop ebp
    pop esi
    ret
