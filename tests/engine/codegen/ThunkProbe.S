/* Calls CallClosure with marked values in ebx, esi, edi and ebp and answers 1 when all
   four come back unchanged, else 0. cdecl: closure at [esp+4], stamp at [esp+8]. */
    .intel_syntax noprefix
    .text
    .globl _ProbeThunkKeepsRegisters
    .def _ProbeThunkKeepsRegisters; .scl 2; .type 32; .endef
_ProbeThunkKeepsRegisters:
    push ebx
    push esi
    push edi
    push ebp
    mov eax, dword ptr [esp + 20]
    mov edx, dword ptr [esp + 24]
    mov ebx, 0x11111111
    mov esi, 0x22222222
    mov edi, 0x33333333
    mov ebp, 0x44444444
    push 0
    push edx
    push eax
    call _CallClosure
    add esp, 12
    xor eax, eax
    cmp ebx, 0x11111111
    jne 1f
    cmp esi, 0x22222222
    jne 1f
    cmp edi, 0x33333333
    jne 1f
    cmp ebp, 0x44444444
    jne 1f
    mov eax, 1
1:
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret
