/* The library's entries from the host and from Windows that a modal loop can lie under.
   Each counts the call, runs its body with the caller's arguments, and on the way out asks
   whether a module reference is to be given back (see HostCall.h). If so, it leaves the
   caller's return address on the stack and jumps to FreeLibrary, which returns to the
   caller itself: nothing of the library runs after the library may have been unloaded.

   STDCALL4: a window, control or dialog procedure (four arguments, the callee pops them).
   CDECL: the effect's dispatcher (the caller pops the arguments). */
    .intel_syntax noprefix
    .text

.macro STDCALL4 entry, body
    .globl \entry
    .balign 16
\entry:
    call _RavelboxEnterHostCall
    push dword ptr [esp + 16]
    push dword ptr [esp + 16]
    push dword ptr [esp + 16]
    push dword ptr [esp + 16]
    call \body
    push eax
    call _RavelboxLeaveHostCall
    test eax, eax
    jnz 1f
    pop eax
    ret 16
1:
    add esp, 4              /* the body's result */
    pop ecx                 /* the caller's return address */
    add esp, 16             /* the caller's arguments, which a stdcall callee pops */
    push eax                /* FreeLibrary's argument: the module */
    push ecx
    jmp dword ptr [_RavelboxFreeLibrary]
.endm

.macro CDECL entry, body, args
    .globl \entry
    .balign 16
\entry:
    call _RavelboxEnterHostCall
    .rept \args
    push dword ptr [esp + 4 * \args]
    .endr
    call \body
    add esp, 4 * \args
    push eax
    call _RavelboxLeaveHostCall
    test eax, eax
    jnz 1f
    pop eax
    ret
1:
    add esp, 4
    pop ecx
    push eax
    push ecx
    jmp dword ptr [_RavelboxFreeLibrary]
.endm

STDCALL4 _RavelboxWindowEntry, _RavelboxWindowBody
STDCALL4 _RavelboxControlEntry, _RavelboxControlBody
STDCALL4 _RavelboxDialogEntry, _RavelboxDialogBody
CDECL _RavelboxDispatchEntry, _RavelboxDispatchBody, 6
