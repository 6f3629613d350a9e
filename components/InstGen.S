/* Tick routines of the four-voice oscillators: a sine read from the sine table and a
   band-limited sawtooth read from the note table that each lane's frequency picks. Their
   480-byte data block is laid out in StreamBlockLayouts.h.

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept, the four
   lanes come back in xmm0. A per-voice input (speed 0) is latched on the first tick after
   a note-on; a per-sample input (speed 2) is called every tick. A code word of 0 is never
   called: that input gives a row of zeros. */
#include "components/StreamBlockLayouts.h"
    .intel_syntax noprefix
#include "components/TickMacros.inc"

    .section .rdata,"dr"
    .balign 16
GenIndexMask:
    .long 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF
GenAbsMask:
    .long 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF
GenNoteMask:
    .long 127, 127, 127, 127

    .text

/* Everything up to the table index in kGenIndexRow; \saw keeps the frequency as read for the
   choice of the note table, \sync ANDs the trigger input into the accumulator. */
.macro GEN_PHASE_STEP saw, sync=0
    TICK_ENTER
    /* First tick after a note-on in the unit: latch the per-voice inputs for all lanes. */
    cmp dword ptr [ebp + kGenNoteOnFlag], 0
    je 3f
    cmp dword ptr [ebp + kGenFreqClosure], 0
    je 1f
    lea esi, [ebp + kGenFreqClosure]
    call dword ptr [esi]
  .if \saw
    movaps xmmword ptr [ebp + kGenFreqAsReadRow], xmm0
  .endif
    mulps xmm0, xmmword ptr [ebp + kGenScaleRow]
    movaps xmmword ptr [ebp + kGenLatchedIncrementRow], xmm0
1:
    cmp dword ptr [ebp + kGenPhaseClosure], 0
    je 2f
    lea esi, [ebp + kGenPhaseClosure]
    call dword ptr [esi]
    mulps xmm0, xmmword ptr [ebp + kGenScaleRow]
    movaps xmmword ptr [ebp + kGenLatchedOffsetRow], xmm0
2:
    mov dword ptr [ebp + kGenNoteOnFlag], 0
3:

  .if \sync
    /* A triggering lane (all bits clear) restarts at phase 0 before this tick's increment;
       a lane with every bit set keeps its phase. Without a trigger input nothing restarts. */
    cmp dword ptr [ebp + SINE_SYNC_CLOSURE], 0
    je 10f
    lea esi, [ebp + SINE_SYNC_CLOSURE]
    call dword ptr [esi]
    movaps xmmword ptr [ebp + SINE_SYNC_VALUE], xmm0
    andps xmm0, xmmword ptr [ebp + kGenAccumulatorRow]
    movaps xmmword ptr [ebp + kGenAccumulatorRow], xmm0
10:
  .endif

    /* A per-sample phase input gives this tick's offset. */
    cmp dword ptr [ebp + kGenPhaseSpeed], 2
    jne 4f
    TICK_CALL_INPUT kGenPhaseClosure
    mulps xmm0, xmmword ptr [ebp + kGenScaleRow]
    movaps xmmword ptr [ebp + kGenTickOffsetRow], xmm0
4:
    /* The increment: called per sample, latched per voice, none without a stream. */
    mov eax, dword ptr [ebp + kGenFreqSpeed]
    cmp eax, 2
    jne 5f
    TICK_CALL_INPUT kGenFreqClosure
  .if \saw
    movaps xmmword ptr [ebp + kGenFreqAsReadRow], xmm0
  .endif
    mulps xmm0, xmmword ptr [ebp + kGenScaleRow]
    jmp 6f
5:
    xorps xmm0, xmm0
    test eax, eax
    jne 6f
    movaps xmm0, xmmword ptr [ebp + kGenLatchedIncrementRow]
6:
    /* phase = accumulator + increment, wrapped once upward and once downward; the
       increment stays in xmm2. */
    movaps xmm2, xmm0
    addps xmm0, xmmword ptr [ebp + kGenAccumulatorRow]
    movaps xmm1, xmmword ptr [ebp + kGenScaleRow]
    cmpleps xmm1, xmm0
    andps xmm1, xmmword ptr [ebp + kGenScaleRow]
    subps xmm0, xmm1
    movaps xmm1, xmm0
    cmpltps xmm1, xmmword ptr [ebp + kGenLowerWrapRow]
    andps xmm1, xmmword ptr [ebp + kGenScaleRow]
    addps xmm0, xmm1
    movaps xmmword ptr [ebp + kGenAccumulatorRow], xmm0

    /* The phase offset: this tick's, the latched one, or none. */
    mov eax, dword ptr [ebp + kGenPhaseSpeed]
    cmp eax, 2
    jne 7f
    addps xmm0, xmmword ptr [ebp + kGenTickOffsetRow]
    jmp 8f
7:
    test eax, eax
    jne 8f
    addps xmm0, xmmword ptr [ebp + kGenLatchedOffsetRow]
8:
  .if \saw
    /* Where the next tick will read, near enough for a prefetch: one increment on. */
    movaps xmm3, xmm0
    addps xmm3, xmm2
  .endif
    /* Round to nearest (the default rounding) and keep 16 bits: the index never leaves
       the table. */
    cvtps2dq xmm0, xmm0
    pand xmm0, xmmword ptr [GenIndexMask]
    movdqa xmmword ptr [ebp + kGenIndexRow], xmm0
.endm

    TICK_ROUTINE _GenSineTick
    GEN_PHASE_STEP 0
    mov edx, dword ptr [ebp + kGenTableBase]
    TICK_GATHER kGenIndexRow
    TICK_ANSWER_ROW kGenOutputRow

/* The sine with sync: the sine's block with a trigger input behind it (640 bytes, the
   trigger's closure and value laid out in StreamBlockLayouts.h). */
    TICK_ROUTINE _SineSyncTick
    GEN_PHASE_STEP 0, 1
    mov edx, dword ptr [ebp + kGenTableBase]
    TICK_GATHER kGenIndexRow
    TICK_ANSWER_ROW kGenOutputRow

/* Note of one lane: the map entry of its bin, kept in kGenNoteRow. */
.macro GEN_NOTE_OF_LANE k
    mov eax, dword ptr [ebp + kGenBinRow + 4 * \k]
    mov eax, dword ptr [ebx + eax * 4]
    mov dword ptr [ebp + kGenNoteRow + 4 * \k], eax
.endm

/* Asks for the table entry at edx + 4 * (lane 0 of xmm3) ahead of its load; the lanes
   move down by one. */
.macro GEN_PREFETCH_LANE
    movd eax, xmm3
    prefetcht0 [edx + eax * 4]
    pshufd xmm3, xmm3, 0x39
.endm

    TICK_ROUTINE _GenSawtoothTick
    GEN_PHASE_STEP 1
    /* The map bin of each lane's frequency. A negative frequency plays the table of its
       magnitude; a bin past the map, and a NaN, take the last bin: the map is never read
       outside its 1,024 entries. */
    movaps xmm1, xmmword ptr [ebp + kGenFreqAsReadRow]
    andps xmm1, xmmword ptr [GenAbsMask]
    mulps xmm1, xmmword ptr [ebp + kGenBinsRow]
    minps xmm1, xmmword ptr [ebp + kGenBinsRow]
    cvtps2dq xmm1, xmm1
    /* The map is read only for a lane set whose bins changed since the last tick: the
       notes of the bins kept in kGenBinRow are still in kGenNoteRow. The build marks the bins
       unknown (-1), so the first tick of a unit, note-on or not, reads the map. */
    movdqa xmm4, xmmword ptr [ebp + kGenBinRow]
    pcmpeqd xmm4, xmm1
    movmskps eax, xmm4
    cmp eax, 15
    je 20f
    movdqa xmmword ptr [ebp + kGenBinRow], xmm1
    mov ebx, dword ptr [ebp + kGenMapPointer]
    GEN_NOTE_OF_LANE 0
    GEN_NOTE_OF_LANE 1
    GEN_NOTE_OF_LANE 2
    GEN_NOTE_OF_LANE 3
20:
    /* Entry index of each lane: (note mod 128) * 65536 + phase index, into kGenIndexRow. */
    movdqa xmm1, xmmword ptr [ebp + kGenNoteRow]
    pand xmm1, xmmword ptr [GenNoteMask]
    pslld xmm1, 16
    paddd xmm0, xmm1
    movdqa xmmword ptr [ebp + kGenIndexRow], xmm0
    /* The entries of the next tick are fetched while this tick's run on: with many
       voices the note tables do not all stay in the cache. */
    mov edx, dword ptr [ebp + kGenTableBase]
    cvtps2dq xmm3, xmm3
    pand xmm3, xmmword ptr [GenIndexMask]
    paddd xmm3, xmm1
    GEN_PREFETCH_LANE
    GEN_PREFETCH_LANE
    GEN_PREFETCH_LANE
    GEN_PREFETCH_LANE
    TICK_GATHER kGenIndexRow
    TICK_ANSWER_ROW kGenOutputRow

/* The single-voice (x87) variants, built when the synth's SSE flag is clear: lane 0 only,
   the result in st(0) as the only value on the FPU stack. Their block is laid out in
   StreamBlockLayouts.h (kGenX87...). Eight routines: sine or sawtooth, with or without a phase input,
   with the frequency called every tick (taken as its magnitude) or held as a constant read
   at build time (with its sign). */
.macro GEN_X87_TICK name, saw, phase, constant
    TICK_ROUTINE \name
    TICK_ENTER
  .if \constant
    fld dword ptr [ebp + kGenX87Freq]
  .else
    TICK_CALL_INPUT_X87 kGenX87Freq
    fabs
  .endif
  .if \saw
    fld st(0)
    fabs
    fstp dword ptr [ebp + kGenX87FreqMagnitude]
  .endif
    fmul dword ptr [ebp + kGenX87Scale]
    fadd dword ptr [ebp + kGenX87Accumulator]
    /* Wrapped by a whole table at most three times each way. */
  .rept 3
    fld dword ptr [ebp + kGenX87Scale]
    fcomip st(0), st(1)
    ja 103f
    fsub dword ptr [ebp + kGenX87Scale]
103:
  .endr
  .rept 3
    fld dword ptr [ebp + kGenX87LowerWrap]
    fcomip st(0), st(1)
    jbe 104f
    fadd dword ptr [ebp + kGenX87Scale]
104:
  .endr
    fst dword ptr [ebp + kGenX87Accumulator]
  .if \phase
    TICK_CALL_INPUT_X87 kGenX87Phase
    fmul dword ptr [ebp + kGenX87Scale]
    faddp st(1), st(0)
  .endif
    /* Rounded in the FPU's present mode and kept to 16 bits: inside the table. */
    fistp dword ptr [ebp + kGenX87Index]
    mov eax, dword ptr [ebp + kGenX87Index]
    and eax, 0xFFFF
  .if \saw
    fld dword ptr [ebp + kGenX87FreqMagnitude]
    fmul dword ptr [ebp + kGenX87Bins]
    fistp dword ptr [ebp + kGenX87Bin]
    /* A bin past the map (and a NaN, which converts to a negative number) takes the last. */
    mov edx, dword ptr [ebp + kGenX87Bin]
    cmp edx, 1023
    jbe 105f
    mov edx, 1023
105:
    mov ebx, dword ptr [ebp + kGenX87Map]
    mov edx, dword ptr [ebx + edx * 4]
    mov dword ptr [ebp + kGenX87Note], edx
    and edx, 127
    shl edx, 16
    add eax, edx
  .endif
    mov edx, dword ptr [ebp + kGenX87TableBase]
    fld dword ptr [edx + eax * 4]
    TICK_ANSWER_X87 kGenX87Output
.endm

    GEN_X87_TICK _GenX87SineTick, 0, 0, 0
    GEN_X87_TICK _GenX87SineConstTick, 0, 0, 1
    GEN_X87_TICK _GenX87SinePhaseTick, 0, 1, 0
    GEN_X87_TICK _GenX87SinePhaseConstTick, 0, 1, 1
    GEN_X87_TICK _GenX87SawTick, 1, 0, 0
    GEN_X87_TICK _GenX87SawConstTick, 1, 0, 1
    GEN_X87_TICK _GenX87SawPhaseTick, 1, 1, 0
    GEN_X87_TICK _GenX87SawPhaseConstTick, 1, 1, 1
