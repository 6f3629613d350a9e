/* The library's entries from the host and from Windows. Each counts the call, runs its body
   with the caller's arguments, and on the way out asks whether a module reference is to be
   given back (see HostCall.h). If so, it leaves the caller's return address on the stack and
   jumps to FreeLibrary, which returns to the caller itself: nothing of the library runs
   after the library may have been unloaded.

   STDCALL4: a window, control or dialog procedure (four arguments, the callee pops them).
   EFFECT: an entry of the effect record (cdecl, the caller pops the arguments), whose first
   argument is the record: the call also counts for its instance, so that the instance is
   not deleted while the call runs. EFFECT_FLOAT: the same for an entry whose result is a
   float in st(0), which is kept in memory while the leaving runs and loaded again before
   the return, the jump to FreeLibrary included. */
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

/* Runs the body with the caller's arguments; afterwards [esp] is the caller's return
   address again and eax (or st(0)) the body's result. */
.macro EFFECT_CALL body, args
    push dword ptr [esp + 4]    /* the effect record */
    call _RavelboxEnterEffectCall
    add esp, 4
    .rept \args
    push dword ptr [esp + 4 * \args]
    .endr
    call \body
    add esp, 4 * \args
.endm

.macro EFFECT entry, body, args
    .globl \entry
    .balign 16
\entry:
    EFFECT_CALL \body, \args
    push eax
    push dword ptr [esp + 8]    /* the record: past the result and the return address */
    call _RavelboxLeaveEffectCall
    add esp, 4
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

.macro EFFECT_FLOAT entry, body, args
    .globl \entry
    .balign 16
\entry:
    EFFECT_CALL \body, \args
    sub esp, 4
    fstp dword ptr [esp]
    push dword ptr [esp + 8]
    call _RavelboxLeaveEffectCall
    add esp, 4
    fld dword ptr [esp]
    add esp, 4
    test eax, eax
    jnz 1f
    ret
1:
    pop ecx
    push eax
    push ecx
    jmp dword ptr [_RavelboxFreeLibrary]
.endm

STDCALL4 _RavelboxWindowEntry, _RavelboxWindowBody
STDCALL4 _RavelboxControlEntry, _RavelboxControlBody
STDCALL4 _RavelboxDialogEntry, _RavelboxDialogBody
EFFECT _RavelboxDispatchEntry, _RavelboxDispatchBody, 6
EFFECT _RavelboxProcessEntry, _RavelboxProcessBody, 4
EFFECT _RavelboxProcessReplacingEntry, _RavelboxProcessReplacingBody, 4
EFFECT _RavelboxSetParameterEntry, _RavelboxSetParameterBody, 3
EFFECT_FLOAT _RavelboxGetParameterEntry, _RavelboxGetParameterBody, 2
