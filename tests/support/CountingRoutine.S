/* A probe routine under the tick contract: block 0 stamp, 4 count of computations,
   16 result row. A new stamp is stored and counted; the row is returned either way. */
    .intel_syntax noprefix
    .text
    .globl _CountingRoutineEntry
    .def _CountingRoutineEntry; .scl 2; .type 32; .endef
_CountingRoutineEntry:
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp], ecx
    je 1f
    mov dword ptr [ebp], ecx
    inc dword ptr [ebp + 4]
1:
    movaps xmm0, xmmword ptr [ebp + 16]
    pop ebp
    pop esi
    ret
