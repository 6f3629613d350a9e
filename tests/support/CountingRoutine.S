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

/* Runs a single-voice routine for one tick and hands its st(0) on as the float result of
   a cdecl function: float CallClosureX87(const void* closure, DWORD stamp). */
    .globl _CallClosureX87
    .def _CallClosureX87; .scl 2; .type 32; .endef
_CallClosureX87:
    push ebx
    push esi
    push edi
    push ebp
    mov esi, dword ptr [esp + 20]
    mov ecx, dword ptr [esp + 24]
    call dword ptr [esi]
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret
