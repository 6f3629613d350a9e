/* Tick routine of the test impulse. Block (InstTestImp.h): 0 stamp word, 16 one row,
   32 zero row, 48 result row. The result is the one row on the tick whose stamp is 0 and
   the zero row on any other; a second call in the same tick gives the stored result.

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept, the four
   lanes come back in xmm0. */
    .intel_syntax noprefix
    .text

    .set IMP_STAMP, 0
    .set IMP_ONE, 16
    .set IMP_ZERO, 32
    .set IMP_RESULT, 48

    .globl _TestImpTick
    .def _TestImpTick; .scl 2; .type 32; .endef
    .p2align 4
_TestImpTick:
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp + IMP_STAMP], ecx
    je 2f
    mov dword ptr [ebp + IMP_STAMP], ecx
    movaps xmm0, xmmword ptr [ebp + IMP_ZERO]
    test ecx, ecx
    jnz 1f
    movaps xmm0, xmmword ptr [ebp + IMP_ONE]
1:
    movaps xmmword ptr [ebp + IMP_RESULT], xmm0
2:
    movaps xmm0, xmmword ptr [ebp + IMP_RESULT]
    pop ebp
    pop esi
    ret
