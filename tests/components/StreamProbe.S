/* The probe's tick routines, for the component tests. */
    .intel_syntax noprefix
    .text

/* Block: stamp of the last call, call count, two spare words, then the row it returns. It
   spoils eax, ebx, edx, edi and xmm1..xmm7 (all free for a routine) so that a caller that
   relied on them keeping their values fails. */
    .globl _StreamProbeTick
    .def _StreamProbeTick; .scl 2; .type 32; .endef
    .balign 16
_StreamProbeTick:
    mov eax, dword ptr [esi + 4]
    mov dword ptr [eax], ecx
    inc dword ptr [eax + 4]
    pcmpeqd xmm1, xmm1
    movaps xmm2, xmm1
    movaps xmm3, xmm1
    movaps xmm4, xmm1
    movaps xmm5, xmm1
    movaps xmm6, xmm1
    movaps xmm7, xmm1
    movaps xmm0, xmmword ptr [eax + 16]
    mov ebx, 0xDEADBEEF
    mov edx, ebx
    mov edi, ebx
    mov eax, ebx
    ret

/* The probe for single-voice consumers: lane 0 of the row in st(0). */
    .globl _StreamProbeX87Tick
    .def _StreamProbeX87Tick; .scl 2; .type 32; .endef
    .balign 16
_StreamProbeX87Tick:
    mov eax, dword ptr [esi + 4]
    mov dword ptr [eax], ecx
    inc dword ptr [eax + 4]
    fld dword ptr [eax + 16]
    ret
