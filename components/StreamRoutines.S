/* Per-tick routines of the stream components (see StreamRoutines.h); their blocks are laid
   out in StreamBlockLayouts.h. Each is entered with ecx = tick stamp and esi = its closure
   {code, data}; it saves esi and ebp and finds its block through the closure's data word. */
#include "components/StreamBlockLayouts.h"
    .intel_syntax noprefix
#include "components/TickMacros.inc"
    .text

/* Four zeros; no block, no stamp. */
    TICK_ROUTINE _ZeroRowRoutineEntry
    xorps xmm0, xmm0
    ret

/* The lane row: the value rows of the note-to-voice outputs and the float converters. */
    TICK_ROUTINE _LaneRowRoutineEntry
    TICK_ENTER
9:
    movaps xmm0, xmmword ptr [ebp + kLaneRowValue]
    TICK_LEAVE

/* The single-voice form of the lane row: one float, on the x87 stack. */
    TICK_ROUTINE _LaneValueX87RoutineEntry
    TICK_ENTER
9:
    fld dword ptr [ebp + kLaneValueX87Value]
    TICK_LEAVE

/* The mix-down. The voice routines it calls may change eax, ebx, edx, edi and every xmm
   register, so the pair index lives on the stack. Before the sum starts again, the total
   of the tick before is kept in the previous row, for the further blocks to read. */
    TICK_ROUTINE _PolyToMonoRoutineEntry
    TICK_ENTER
    movaps xmm0, xmmword ptr [ebp + kMixDownSumRow]
    movaps xmmword ptr [ebp + kMixDownPreviousRow], xmm0
    movaps xmm0, xmmword ptr [ebp + kMixDownZeroRow]
    movaps xmmword ptr [ebp + kMixDownSumRow], xmm0
    push 0
1:
    mov eax, dword ptr [esp]
    cmp eax, dword ptr [ebp + kMixDownPairCount]
    jge 2f
    mov edx, dword ptr [ebp + kMixDownPairTable]
    lea esi, [edx + eax * 8]
    xorps xmm0, xmm0
    cmp dword ptr [esi], 0
    je 4f
    call dword ptr [esi]
4:
    mov eax, dword ptr [esp]
    mov edx, dword ptr [ebp + kMixDownMaskTable]
    mov edx, dword ptr [edx + eax * 4]
    movups xmm1, xmmword ptr [edx]
    andps xmm0, xmm1
    movaps xmmword ptr [ebp + kMixDownScratchRow], xmm0
    /* sum + lane 0 + lane 1 + lane 2 + lane 3 in that order, the partial sums in doubles
       (whatever precision the host left the x87 unit in), rounded once to single. */
    cvtss2sd xmm2, dword ptr [ebp + kMixDownSumRow]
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
    movaps xmmword ptr [ebp + kMixDownSumRow], xmm2
    inc dword ptr [esp]
    jmp 1b
2:
    add esp, 4
9:
    movaps xmm0, xmmword ptr [ebp + kMixDownSumRow]
    TICK_LEAVE

/* A further block of the mix-down: the played block's total of the tick before, whichever
   of the two runs first within a tick. A played block that ran this tick already (its
   stamp is the tick's) keeps that total in its previous row; one that has not still holds
   it in its sum row. Without a played block, zeros. */
    TICK_ROUTINE _MixDownFedBackRoutineEntry
    TICK_ENTER
    xorps xmm0, xmm0
    mov eax, dword ptr [ebp + kMixDownFedBackPlayed]
    test eax, eax
    jz 1f
    movaps xmm0, xmmword ptr [eax + kMixDownSumRow]
    cmp dword ptr [eax], ecx
    jne 1f
    movaps xmm0, xmmword ptr [eax + kMixDownPreviousRow]
1:
    TICK_ANSWER_ROW kMixDownFedBackRow

/* The audio input. Tick k after the block start reads sample k of the buffer, the index
   wrapping at the buffer's 65536 samples. */
    TICK_ROUTINE _AudioInputRoutineEntry
    TICK_ENTER
    mov eax, ecx
    sub eax, dword ptr [ebp + kAudioInputBlockStart]
    and eax, 0xFFFF
    mov edx, dword ptr [ebp + kAudioInputBuffer]
    movss xmm0, dword ptr [edx + eax * 4]
    shufps xmm0, xmm0, 0
    movaps xmmword ptr [ebp + kAudioInputScratchRow], xmm0
    TICK_ANSWER_ROW kAudioInputResultRow
