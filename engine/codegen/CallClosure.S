/* The thunk through which C++ runs a compiled routine (see Closure.h).
   cdecl: closure at [esp+4], stamp at [esp+8], result row at [esp+12]. Routines keep
   ecx, esi, ebp and the stack pointer but may change eax, ebx, edx, edi and every xmm
   register, so the thunk saves the registers the C++ side expects kept. */
    .intel_syntax noprefix
    .text
    .globl _CallClosure
    .def _CallClosure; .scl 2; .type 32; .endef
_CallClosure:
    push ebx
    push esi
    push edi
    push ebp
    mov esi, dword ptr [esp + 20]
    mov ecx, dword ptr [esp + 24]
    xorps xmm0, xmm0
    test esi, esi
    jz 1f
    cmp dword ptr [esi], 0
    je 1f
    call dword ptr [esi]
1:
    mov eax, dword ptr [esp + 28]
    test eax, eax
    jz 2f
    movups xmmword ptr [eax], xmm0
2:
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret
