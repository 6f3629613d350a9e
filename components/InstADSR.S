/* Tick routine of the voice envelope: the four lanes of attack, decay, sustain and release
   computed without branches from compare masks. The 224-byte data block is laid out in
   StreamBlockLayouts.h; the stage row holds 1.5 attack, 2.5 decay, 3.5 sustain, 4.5
   release and 5.5 over per lane, and the code unit writes 1.5 and 4.5 on note-on and
   note-off.

   Entered with ecx = tick stamp and esi = the closure; ecx, esi and ebp are kept, the four
   values come back in xmm0. */
#include "components/StreamBlockLayouts.h"
    .intel_syntax noprefix
#include "components/TickMacros.inc"
    .text

/* The constant rows 0.0 to 5.0. */
    .set ADSR_ZERO, kADSRConstantRows
    .set ADSR_ONE, kADSRConstantRows + 0x10
    .set ADSR_TWO, kADSRConstantRows + 0x20
    .set ADSR_THREE, kADSRConstantRows + 0x30
    .set ADSR_FOUR, kADSRConstantRows + 0x40
    .set ADSR_FIVE, kADSRConstantRows + 0x50

/* xmm = (lower <= stage) and (stage < upper), stage in xmm7. */
.macro ADSR_RANGE mask, scratch, lower, upper
    movaps \mask, xmmword ptr [ebp + \lower]
    cmpleps \mask, xmm7
    movaps \scratch, xmm7
    cmpltps \scratch, xmmword ptr [ebp + \upper]
    andps \mask, \scratch
.endm

    .section .rdata,"dr"
    .balign 16
ADSRExponentBits:
    .long 0x7F800000, 0x7F800000, 0x7F800000, 0x7F800000
ADSRMinusUlpScale:                 /* -2^-23 */
    .long 0xB4000000, 0xB4000000, 0xB4000000, 0xB4000000
    .text

    TICK_ROUTINE _ADSRTick
    TICK_ENTER

    movaps xmm7, xmmword ptr [ebp + kADSRStageRow]
    ADSR_RANGE xmm1, xmm4, ADSR_ONE, ADSR_TWO      /* attack */
    ADSR_RANGE xmm2, xmm4, ADSR_TWO, ADSR_THREE    /* decay */
    ADSR_RANGE xmm3, xmm4, ADSR_FOUR, ADSR_FIVE    /* release */

    /* The value moves by the rate of its stage. */
    movaps xmm0, xmmword ptr [ebp + kADSRValueRow]
    movaps xmm4, xmmword ptr [ebp + kADSRAttackRateRow]
    andps xmm4, xmm1
    addps xmm0, xmm4
    movaps xmm4, xmmword ptr [ebp + kADSRDecayRateRow]
    andps xmm4, xmm2
    subps xmm0, xmm4
    /* A release step too small to move the value is raised to one unit in the last place
       of the value (its binade's power of two times 2^-23), the smallest step that does:
       a long release then fades and ends instead of holding the value where it stands. */
    movaps xmm4, xmm0
    andps xmm4, xmmword ptr [ADSRExponentBits]
    mulps xmm4, xmmword ptr [ADSRMinusUlpScale]
    minps xmm4, xmmword ptr [ebp + kADSRReleaseStepRow]
    andps xmm4, xmm3
    addps xmm0, xmm4

    /* Stage ends, judged on the new value: attack at the peak, decay below the sustain
       level, release unless the value is still above zero and still falling. For a release
       that moves the value this is "value <= 0"; it also ends a release that can move the
       value no more (a denormal value with no rate, an infinite value) and a NaN value,
       which would otherwise hold the voice forever. */
    movaps xmm4, xmmword ptr [ebp + kADSRPeakRow]
    cmpleps xmm4, xmm0
    andps xmm4, xmm1
    movaps xmm5, xmm0
    cmpltps xmm5, xmmword ptr [ebp + kADSRSustainRow]
    andps xmm5, xmm2
    orps xmm4, xmm5
    movaps xmm5, xmmword ptr [ebp + ADSR_ZERO]
    cmpltps xmm5, xmm0
    /* Still falling: the new value below the one before this tick (still in the row). */
    movaps xmm6, xmm0
    cmpltps xmm6, xmmword ptr [ebp + kADSRValueRow]
    andps xmm5, xmm6
    andnps xmm5, xmm3
    orps xmm4, xmm5

    andps xmm4, xmmword ptr [ebp + ADSR_ONE]
    addps xmm7, xmm4
    movaps xmmword ptr [ebp + kADSRStageRow], xmm7
    TICK_ANSWER_ROW kADSRValueRow
