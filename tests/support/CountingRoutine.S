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

/* Runs a four-lane routine for one tick as a caller that keeps its own ecx, esi and ebp
   across the call would, and answers a bit for each promise of the tick convention that
   the routine broke: 1 ecx changed, 2 esi changed, 4 ebp changed, 8 the x87 stack moved.
   The result row goes to out. DWORD CallClosureChecked(const void* closure, DWORD stamp,
   float* out) */
    .globl _CallClosureChecked
    .def _CallClosureChecked; .scl 2; .type 32; .endef
_CallClosureChecked:
    push ebx
    push esi
    push edi
    push ebp
    mov esi, dword ptr [esp + 20]
    mov ecx, dword ptr [esp + 24]
    fnstsw ax
    and eax, 0x3800
    push eax
    push esi
    push ecx
    mov ebp, 0x5EB05EB0
    call dword ptr [esi]
    xor edx, edx
    cmp ecx, dword ptr [esp]
    je 1f
    or edx, 1
1:
    cmp esi, dword ptr [esp + 4]
    je 2f
    or edx, 2
2:
    cmp ebp, 0x5EB05EB0
    je 3f
    or edx, 4
3:
    fnstsw ax
    and eax, 0x3800
    cmp eax, dword ptr [esp + 8]
    je 4f
    or edx, 8
4:
    add esp, 12
    mov eax, dword ptr [esp + 28]
    movups xmmword ptr [eax], xmm0
    mov eax, edx
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret
