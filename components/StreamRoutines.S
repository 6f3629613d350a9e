/* Per-tick routines of the stream components (see StreamRoutines.h). Each is entered
   with ecx = tick stamp and esi = its closure {code, data}; it saves esi and ebp and
   finds its block through the closure's data word. */
    .intel_syntax noprefix
    .text

/* The lane row: the value rows of the note-to-voice outputs and the float converters. */
    .globl _LaneRowRoutineEntry
    .def _LaneRowRoutineEntry; .scl 2; .type 32; .endef
    .p2align 4
_LaneRowRoutineEntry:
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp], ecx
    je 1f
    mov dword ptr [ebp], ecx
1:
    movaps xmm0, xmmword ptr [ebp + 16]
    pop ebp
    pop esi
    ret

/* The single-voice form of the lane row: one float, on the x87 stack. */
    .globl _LaneValueX87RoutineEntry
    .def _LaneValueX87RoutineEntry; .scl 2; .type 32; .endef
    .p2align 4
_LaneValueX87RoutineEntry:
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp], ecx
    je 1f
    mov dword ptr [ebp], ecx
1:
    fld dword ptr [ebp + 4]
    pop ebp
    pop esi
    ret

/* The mix-down. Block: 0 stamp, 16 scratch row, 32 voice table address, 36 count,
   48 sum row, 64 zero row, 80 lane-mask table address. The voice routines it calls may
   change eax, ebx, edx, edi and every xmm register, so the pair index lives on the stack. */
    .globl _PolyToMonoRoutineEntry
    .def _PolyToMonoRoutineEntry; .scl 2; .type 32; .endef
    .p2align 4
_PolyToMonoRoutineEntry:
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp], ecx
    je 3f
    mov dword ptr [ebp], ecx
    movaps xmm0, xmmword ptr [ebp + 64]
    movaps xmmword ptr [ebp + 48], xmm0
    push 0
1:
    mov eax, dword ptr [esp]
    cmp eax, dword ptr [ebp + 36]
    jge 2f
    mov edx, dword ptr [ebp + 32]
    lea esi, [edx + eax * 8]
    xorps xmm0, xmm0
    cmp dword ptr [esi], 0
    je 4f
    call dword ptr [esi]
4:
    mov eax, dword ptr [esp]
    mov edx, dword ptr [ebp + 80]
    mov edx, dword ptr [edx + eax * 4]
    movups xmm1, xmmword ptr [edx]
    andps xmm0, xmm1
    movaps xmmword ptr [ebp + 16], xmm0
    /* sum + lane 0 + lane 1 + lane 2 + lane 3 in that order, the partial sums in doubles
       (whatever precision the host left the x87 unit in), rounded once to single. */
    cvtss2sd xmm2, dword ptr [ebp + 48]
    cvtps2pd xmm1, xmm0
    movhlps xmm0, xmm0
    cvtps2pd xmm3, xmm0
    addsd xmm2, xmm1
    unpckhpd xmm1, xmm1
    addsd xmm2, xmm1
    addsd xmm2, xmm3
    unpckhpd xmm3, xmm3
    addsd xmm2, xmm3
    cvtsd2ss xmm2, xmm2
    shufps xmm2, xmm2, 0
    movaps xmmword ptr [ebp + 48], xmm2
    inc dword ptr [esp]
    jmp 1b
2:
    add esp, 4
3:
    movaps xmm0, xmmword ptr [ebp + 48]
    pop ebp
    pop esi
    ret

/* The audio input. Block: 0 stamp, 16 result row, 32 block start stamp, 48 scratch row,
   64 sample buffer address. Tick k after the block start reads sample k of the buffer,
   the index wrapping at the buffer's 65536 samples. */
    .globl _AudioInputRoutineEntry
    .def _AudioInputRoutineEntry; .scl 2; .type 32; .endef
    .p2align 4
_AudioInputRoutineEntry:
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp], ecx
    je 1f
    mov dword ptr [ebp], ecx
    mov eax, ecx
    sub eax, dword ptr [ebp + 32]
    and eax, 0xFFFF
    mov edx, dword ptr [ebp + 64]
    movss xmm0, dword ptr [edx + eax * 4]
    shufps xmm0, xmm0, 0
    movaps xmmword ptr [ebp + 48], xmm0
    movaps xmmword ptr [ebp + 16], xmm0
1:
    movaps xmm0, xmmword ptr [ebp + 16]
    pop ebp
    pop esi
    ret
