/* Tick routines of the four-voice oscillators: a sine read from the sine table and a
   band-limited sawtooth read from the note table that each lane's frequency picks. Their
   480-byte data block is laid out in InstGen.h.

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

/* Block offsets. */
    .set GEN_STAMP, 0x000
    .set GEN_ACCUMULATOR, 0x010
    .set GEN_OUTPUT, 0x020
    .set GEN_FREQ, 0x030
    .set GEN_PHASE, 0x038
    .set GEN_INDEX, 0x040
    .set GEN_TABLE, 0x050
    .set GEN_SCALE, 0x060
    .set GEN_MAP, 0x0F0
    .set GEN_LOWER_WRAP, 0x140
    .set GEN_TICK_OFFSET, 0x160
    .set GEN_LATCHED_INCREMENT, 0x170
    .set GEN_LATCHED_OFFSET, 0x180
    .set GEN_NOTE_ON, 0x190
    .set GEN_FREQ_SPEED, 0x194
    .set GEN_PHASE_SPEED, 0x198
    .set GEN_NOTE, 0x1A0
    .set GEN_FREQ_AS_READ, 0x1B0
    .set GEN_BINS, 0x1C0
    .set GEN_BIN, 0x1D0

/* Everything up to the table index in GEN_INDEX; \saw keeps the frequency as read for the
   choice of the note table, \sync ANDs the trigger input into the accumulator. */
.macro GEN_PHASE_STEP saw, sync=0
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp + GEN_STAMP], ecx
    je 99f

    /* First tick after a note-on in the unit: latch the per-voice inputs for all lanes. */
    cmp dword ptr [ebp + GEN_NOTE_ON], 0
    je 3f
    mov dword ptr [ebp + GEN_STAMP], ecx
    cmp dword ptr [ebp + GEN_FREQ], 0
    je 1f
    lea esi, [ebp + GEN_FREQ]
    call dword ptr [esi]
  .if \saw
    movaps xmmword ptr [ebp + GEN_FREQ_AS_READ], xmm0
  .endif
    mulps xmm0, xmmword ptr [ebp + GEN_SCALE]
    movaps xmmword ptr [ebp + GEN_LATCHED_INCREMENT], xmm0
1:
    cmp dword ptr [ebp + GEN_PHASE], 0
    je 2f
    lea esi, [ebp + GEN_PHASE]
    call dword ptr [esi]
    mulps xmm0, xmmword ptr [ebp + GEN_SCALE]
    movaps xmmword ptr [ebp + GEN_LATCHED_OFFSET], xmm0
2:
    mov dword ptr [ebp + GEN_NOTE_ON], 0
3:
    /* The stamp goes in before the inputs run, so a path back into this block in the same
       tick finds the previous output. */
    mov dword ptr [ebp + GEN_STAMP], ecx

  .if \sync
    /* A triggering lane (all bits clear) restarts at phase 0 before this tick's increment;
       a lane with every bit set keeps its phase. Without a trigger input nothing restarts. */
    cmp dword ptr [ebp + SINE_SYNC_CLOSURE], 0
    je 10f
    lea esi, [ebp + SINE_SYNC_CLOSURE]
    call dword ptr [esi]
    movaps xmmword ptr [ebp + SINE_SYNC_VALUE], xmm0
    andps xmm0, xmmword ptr [ebp + GEN_ACCUMULATOR]
    movaps xmmword ptr [ebp + GEN_ACCUMULATOR], xmm0
10:
  .endif

    /* A per-sample phase input gives this tick's offset. */
    cmp dword ptr [ebp + GEN_PHASE_SPEED], 2
    jne 4f
    TICK_CALL_INPUT GEN_PHASE
    mulps xmm0, xmmword ptr [ebp + GEN_SCALE]
    movaps xmmword ptr [ebp + GEN_TICK_OFFSET], xmm0
4:
    /* The increment: called per sample, latched per voice, none without a stream. */
    mov eax, dword ptr [ebp + GEN_FREQ_SPEED]
    cmp eax, 2
    jne 5f
    TICK_CALL_INPUT GEN_FREQ
  .if \saw
    movaps xmmword ptr [ebp + GEN_FREQ_AS_READ], xmm0
  .endif
    mulps xmm0, xmmword ptr [ebp + GEN_SCALE]
    jmp 6f
5:
    xorps xmm0, xmm0
    test eax, eax
    jne 6f
    movaps xmm0, xmmword ptr [ebp + GEN_LATCHED_INCREMENT]
6:
    /* phase = accumulator + increment, wrapped once upward and once downward; the
       increment stays in xmm2. */
    movaps xmm2, xmm0
    addps xmm0, xmmword ptr [ebp + GEN_ACCUMULATOR]
    movaps xmm1, xmmword ptr [ebp + GEN_SCALE]
    cmpleps xmm1, xmm0
    andps xmm1, xmmword ptr [ebp + GEN_SCALE]
    subps xmm0, xmm1
    movaps xmm1, xmm0
    cmpltps xmm1, xmmword ptr [ebp + GEN_LOWER_WRAP]
    andps xmm1, xmmword ptr [ebp + GEN_SCALE]
    addps xmm0, xmm1
    movaps xmmword ptr [ebp + GEN_ACCUMULATOR], xmm0

    /* The phase offset: this tick's, the latched one, or none. */
    mov eax, dword ptr [ebp + GEN_PHASE_SPEED]
    cmp eax, 2
    jne 7f
    addps xmm0, xmmword ptr [ebp + GEN_TICK_OFFSET]
    jmp 8f
7:
    test eax, eax
    jne 8f
    addps xmm0, xmmword ptr [ebp + GEN_LATCHED_OFFSET]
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
    movdqa xmmword ptr [ebp + GEN_INDEX], xmm0
.endm

.macro GEN_FINISH
    movaps xmmword ptr [ebp + GEN_OUTPUT], xmm0
    pop ebp
    pop esi
    ret
99:
    movaps xmm0, xmmword ptr [ebp + GEN_OUTPUT]
    pop ebp
    pop esi
    ret
.endm

    .globl _GenSineTick
    .def _GenSineTick; .scl 2; .type 32; .endef
    .balign 16
_GenSineTick:
    GEN_PHASE_STEP 0
    mov edx, dword ptr [ebp + GEN_TABLE]
    TICK_GATHER GEN_INDEX
    GEN_FINISH

/* The sine with sync: the sine's block with a trigger input behind it (640 bytes, the
   trigger's closure and value laid out in StreamBlockLayouts.h). */
    .globl _SineSyncTick
    .def _SineSyncTick; .scl 2; .type 32; .endef
    .balign 16
_SineSyncTick:
    GEN_PHASE_STEP 0, 1
    mov edx, dword ptr [ebp + GEN_TABLE]
    TICK_GATHER GEN_INDEX
    GEN_FINISH

/* Note of one lane: the map entry of its bin, kept in GEN_NOTE. */
.macro GEN_NOTE_OF_LANE k
    mov eax, dword ptr [ebp + GEN_BIN + 4 * \k]
    mov eax, dword ptr [ebx + eax * 4]
    mov dword ptr [ebp + GEN_NOTE + 4 * \k], eax
.endm

/* Asks for the table entry at edx + 4 * (lane 0 of xmm3) ahead of its load; the lanes
   move down by one. */
.macro GEN_PREFETCH_LANE
    movd eax, xmm3
    prefetcht0 [edx + eax * 4]
    pshufd xmm3, xmm3, 0x39
.endm

    .globl _GenSawtoothTick
    .def _GenSawtoothTick; .scl 2; .type 32; .endef
    .balign 16
_GenSawtoothTick:
    GEN_PHASE_STEP 1
    /* The map bin of each lane's frequency. A negative frequency plays the table of its
       magnitude; a bin past the map, and a NaN, take the last bin: the map is never read
       outside its 1,024 entries. */
    movaps xmm1, xmmword ptr [ebp + GEN_FREQ_AS_READ]
    andps xmm1, xmmword ptr [GenAbsMask]
    mulps xmm1, xmmword ptr [ebp + GEN_BINS]
    minps xmm1, xmmword ptr [ebp + GEN_BINS]
    cvtps2dq xmm1, xmm1
    /* The map is read only for a lane set whose bins changed since the last tick: the
       notes of the bins kept in GEN_BIN are still in GEN_NOTE. The build marks the bins
       unknown (-1), so the first tick of a unit, note-on or not, reads the map. */
    movdqa xmm4, xmmword ptr [ebp + GEN_BIN]
    pcmpeqd xmm4, xmm1
    movmskps eax, xmm4
    cmp eax, 15
    je 20f
    movdqa xmmword ptr [ebp + GEN_BIN], xmm1
    mov ebx, dword ptr [ebp + GEN_MAP]
    GEN_NOTE_OF_LANE 0
    GEN_NOTE_OF_LANE 1
    GEN_NOTE_OF_LANE 2
    GEN_NOTE_OF_LANE 3
20:
    /* Entry index of each lane: (note mod 128) * 65536 + phase index, into GEN_INDEX. */
    movdqa xmm1, xmmword ptr [ebp + GEN_NOTE]
    pand xmm1, xmmword ptr [GenNoteMask]
    pslld xmm1, 16
    paddd xmm0, xmm1
    movdqa xmmword ptr [ebp + GEN_INDEX], xmm0
    /* The entries of the next tick are fetched while this tick's run on: with many
       voices the note tables do not all stay in the cache. */
    mov edx, dword ptr [ebp + GEN_TABLE]
    cvtps2dq xmm3, xmm3
    pand xmm3, xmmword ptr [GenIndexMask]
    paddd xmm3, xmm1
    GEN_PREFETCH_LANE
    GEN_PREFETCH_LANE
    GEN_PREFETCH_LANE
    GEN_PREFETCH_LANE
    TICK_GATHER GEN_INDEX
    GEN_FINISH

/* The single-voice (x87) variants, built when the synth's SSE flag is clear: lane 0 only,
   the result in st(0) as the only value on the FPU stack. Their block is laid out in
   InstGen.h (kGenX87...). Eight routines: sine or sawtooth, with or without a phase input,
   with the frequency called every tick (taken as its magnitude) or held as a constant read
   at build time (with its sign). */
    .set GX_STAMP, 0x00
    .set GX_ACCUMULATOR, 0x04
    .set GX_OUTPUT, 0x08
    .set GX_FREQ, 0x0C
    .set GX_INDEX, 0x14
    .set GX_TABLE, 0x18
    .set GX_SCALE, 0x1C
    .set GX_NOTE, 0x20
    .set GX_FREQ_MAGNITUDE, 0x24
    .set GX_MAP, 0x28
    .set GX_BINS, 0x2C
    .set GX_BIN, 0x30
    .set GX_PHASE, 0x34
    .set GX_LOWER_WRAP, 0x3C

.macro GEN_X87_TICK name, saw, phase, constant
    .globl \name
    .def \name; .scl 2; .type 32; .endef
    .balign 16
\name:
    push esi
    push ebp
    mov ebp, dword ptr [esi + 4]
    cmp dword ptr [ebp + GX_STAMP], ecx
    je 99f
    mov dword ptr [ebp + GX_STAMP], ecx
  .if \constant
    fld dword ptr [ebp + GX_FREQ]
  .else
    TICK_CALL_INPUT_X87 GX_FREQ
    fabs
  .endif
  .if \saw
    fld st(0)
    fabs
    fstp dword ptr [ebp + GX_FREQ_MAGNITUDE]
  .endif
    fmul dword ptr [ebp + GX_SCALE]
    fadd dword ptr [ebp + GX_ACCUMULATOR]
    /* Wrapped by a whole table at most three times each way. */
  .rept 3
    fld dword ptr [ebp + GX_SCALE]
    fcomip st(0), st(1)
    ja 103f
    fsub dword ptr [ebp + GX_SCALE]
103:
  .endr
  .rept 3
    fld dword ptr [ebp + GX_LOWER_WRAP]
    fcomip st(0), st(1)
    jbe 104f
    fadd dword ptr [ebp + GX_SCALE]
104:
  .endr
    fst dword ptr [ebp + GX_ACCUMULATOR]
  .if \phase
    TICK_CALL_INPUT_X87 GX_PHASE
    fmul dword ptr [ebp + GX_SCALE]
    faddp st(1), st(0)
  .endif
    /* Rounded in the FPU's present mode and kept to 16 bits: inside the table. */
    fistp dword ptr [ebp + GX_INDEX]
    mov eax, dword ptr [ebp + GX_INDEX]
    and eax, 0xFFFF
  .if \saw
    fld dword ptr [ebp + GX_FREQ_MAGNITUDE]
    fmul dword ptr [ebp + GX_BINS]
    fistp dword ptr [ebp + GX_BIN]
    /* A bin past the map (and a NaN, which converts to a negative number) takes the last. */
    mov edx, dword ptr [ebp + GX_BIN]
    cmp edx, 1023
    jbe 105f
    mov edx, 1023
105:
    mov ebx, dword ptr [ebp + GX_MAP]
    mov edx, dword ptr [ebx + edx * 4]
    mov dword ptr [ebp + GX_NOTE], edx
    and edx, 127
    shl edx, 16
    add eax, edx
  .endif
    mov edx, dword ptr [ebp + GX_TABLE]
    fld dword ptr [edx + eax * 4]
    fst dword ptr [ebp + GX_OUTPUT]
    pop ebp
    pop esi
    ret
99:
    fld dword ptr [ebp + GX_OUTPUT]
    pop ebp
    pop esi
    ret
.endm

    GEN_X87_TICK _GenX87SineTick, 0, 0, 0
    GEN_X87_TICK _GenX87SineConstTick, 0, 0, 1
    GEN_X87_TICK _GenX87SinePhaseTick, 0, 1, 0
    GEN_X87_TICK _GenX87SinePhaseConstTick, 0, 1, 1
    GEN_X87_TICK _GenX87SawTick, 1, 0, 0
    GEN_X87_TICK _GenX87SawConstTick, 1, 0, 1
    GEN_X87_TICK _GenX87SawPhaseTick, 1, 1, 0
    GEN_X87_TICK _GenX87SawPhaseConstTick, 1, 1, 1
