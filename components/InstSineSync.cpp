/*
 * Builds the data block of a sine oscillator with a reset input: the shared oscillator fill takes
 * the sine table, frequency and phase, and the trigger closure is stored separately.
 */
#include "components/InstSineSync.h"

#include "components/InstGen.h"
#include "components/StreamBlockLayouts.h"
#include "components/tables/WaveTables.h"

namespace {
enum Input { kFreq, kPhase, kSync };
}

void CInstSineSync::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstSineSync::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

short CInstSineSync::GetSpeedLeft(UINT, int) { return 2; }

void CInstSineSync::Build(CDynCode* unit)
{
    const short freqSpeed = InputSpeed(kFreq);
    const short phaseSpeed = InputSpeed(kPhase);
    // Asked like the others, though the trigger input is called on every tick whatever it says.
    InputSpeed(kSync);

    BYTE* block = StartBlock(unit, SINE_SYNC_BLOCK_BYTES, &SineSyncTick);
    if (!block)
        return;
    // The closures are requested only once a block exists; when StartBlock gives none, Build has
    // already returned without asking for them.
    const CCodeClosure freq = InputClosure(unit, kFreq);
    const CCodeClosure phase = InputClosure(unit, kPhase);
    const CCodeClosure sync = InputClosure(unit, kSync);
    FillOscillatorBlock(unit, block, SineTable, freq, phase, freqSpeed, phaseSpeed);
    PutClosure(block, SINE_SYNC_CLOSURE, sync);
}
