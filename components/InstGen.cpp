/*
 * Fills a data block in each code unit for a ready-made tick routine, rather than emitting code
 * for the oscillator. Build takes the SSE or the x87 path by the synth's flag. Both paths resolve
 * the inputs to closures and write them, the table address and the wrap constants at the block's
 * fixed offsets. The type key picks routine and table together, so the two must stay paired. The
 * constructor sees to the sawtooth tables, as a block holds only their address.
 */
#include "components/InstGen.h"

#include <cstring>
#include "components/TypeRows.h"
#include "components/tables/WaveTables.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/codegen/DynCode.h"
#include "engine/symbols/Symbol.h"
#include "platform/MessageBox.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {121, "GenSawtooth"},
};
const WORD kDefaultTypeId = 120;
const char kSawtoothKey[] = "GenSawtooth";

// One cycle spans the whole table, so the same number serves as the scale and, negated, as the
// lower wrap constant.
constexpr float kTableUnitsPerCycle = float(kWaveTableSize);
// The highest valid index, one below the number of bins, as a float because it goes into float
// fields of the blocks.
constexpr float kLastFreqBin = float(kFreqToNoteBins - 1);
constexpr DWORD kNoBin = 0xFFFFFFFFu;

// Block words hold addresses of 32 bits, so what is passed here must lie in the low 4 GB.
DWORD Address(const void* pointer) { return DWORD(reinterpret_cast<UINT_PTR>(pointer)); }

// [sawtooth][phase has a source][frequency held as a constant]
void (*const kX87Routines[2][2][2])() = {
    {{&GenX87SineTick, &GenX87SineConstTick}, {&GenX87SinePhaseTick, &GenX87SinePhaseConstTick}},
    {{&GenX87SawTick, &GenX87SawConstTick}, {&GenX87SawPhaseTick, &GenX87SawPhaseConstTick}},
};
}

CInstGen::CInstGen(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstTickTemplate(synth, parent, symbol, x, y, frontX, frontY)
{
    if (synth && symbol && IsSawtooth())
        BuildNoteSawTablesOnce();
}

WORD CInstGen::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

// Goes by the key alone; the record's id plays no part here, unlike in TypeId.
bool CInstGen::IsSawtooth() const { return m_pSymbol && m_pSymbol->m_key == kSawtoothKey; }

void CInstGen::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGen::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

short CInstGen::GetSpeedLeft(UINT, int) { return 2; }

void CInstGen::Build(CDynCode* unit)
{
    // Without a synth the SSE path is taken: x87 needs a synth that is present and has its flag
    // clear.
    if (m_pSynth && !m_pSynth->m_bUseSse)
        BuildX87(unit);
    else
        BuildSse(unit);
}

void CInstGen::BuildSse(CDynCode* unit)
{
    CInstInput* freq = GetInput(0);
    CInstInput* phase = GetInput(1);
    const short freqSpeed = InputSpeed(0);
    const short phaseSpeed = InputSpeed(1);
    int sourceIndex = 0;
    // An input can exist without a source behind it, so the source is asked for as well. Only the
    // returned pointer matters; sourceIndex is there because the call needs somewhere to write.
    const bool phaseHasSource = phase && phase->GetSourceLeft(&sourceIndex) != nullptr;
    const bool saw = IsSawtooth();

    // The block is obtained before the inputs are asked for code, so when none is given nothing
    // has been requested from them.
    BYTE* block = StartBlock(unit, kGenBlockBytes, saw ? &GenSawtoothTick : &GenSineTick);
    if (!block)
        return;

    CCodeClosure freqClosure, phaseClosure;
    if (freq)
        freq->GetPointersLeft(unit, &freqClosure.code, &freqClosure.data);
    if (phaseHasSource)
        phase->GetPointersLeft(unit, &phaseClosure.code, &phaseClosure.data);

    FillOscillatorBlock(unit, block, saw ? static_cast<const void*>(SawNoteTables) : SineTable, freqClosure,
                        phaseClosure, freqSpeed, phaseSpeed);
    // The bin and map fields are written here because FillOscillatorBlock covers only what the
    // sine-table oscillator blocks have in common.
    PutFloatRow(block, kGenBinsRow, kLastFreqBin);
    PutBlockWord(block, kGenMapPointer, Address(FreqToNoteMap));
    // No bin has its note yet: the sawtooth reads the map on its first tick.
    for (int lane = 0; lane < 4; ++lane)
        PutBlockWord(block, kGenBinRow + 4 * lane, kNoBin);
}

void FillOscillatorBlock(CDynCode* unit, BYTE* block, const void* table, const CCodeClosure& freq,
                         const CCodeClosure& phase, short freqSpeed, short phaseSpeed)
{
    InitStampRow(block);
    // One call clears two adjacent rows, which covers the output row only while it directly
    // follows the accumulator row in the layout.
    std::memset(block + kGenAccumulatorRow, 0, 2 * kRowBytes);
    PutClosure(block, kGenFreqClosure, freq);
    PutClosure(block, kGenPhaseClosure, phase);
    PutMaskRow(block, kGenTableBase, Address(table));
    PutFloatRow(block, kGenScaleRow, kTableUnitsPerCycle);
    PutFloatRow(block, kGenLowerWrapRow, -kTableUnitsPerCycle);
    // Widening through int keeps the sign: a speed of -1 is stored as 0xFFFFFFFF, not as
    // 0x0000FFFF.
    PutBlockWord(block, kGenFreqSpeed, DWORD(int(freqSpeed)));
    PutBlockWord(block, kGenPhaseSpeed, DWORD(int(phaseSpeed)));

    unit->AppendLaneVariable(new CLaneVariable(reinterpret_cast<DWORD*>(block + kGenAccumulatorRow), 0));
    unit->AddLaneVariable(reinterpret_cast<DWORD*>(block + kGenOutputRow), 0, 1);
    unit->AddTrigger(reinterpret_cast<DWORD*>(block + kGenNoteOnFlag));
}

void CInstGen::BuildX87(CDynCode* unit)
{
    CInstInput* freq = GetInput(0);
    CInstInput* phase = GetInput(1);
    const short freqSpeed = InputSpeed(0);
    int sourceIndex = 0;
    const bool phaseHasSource = phase && phase->GetSourceLeft(&sourceIndex) != nullptr;
    // Speed 0 means that the frequency does not change from tick to tick, so its value can stand
    // in the block in place of a closure.
    const bool constant = freqSpeed == 0;
    const bool saw = IsSawtooth();

    // The flags index the table as 0 or 1: a sawtooth with a phase source and a moving frequency
    // takes [1][1][0], which is GenX87SawPhaseTick.
    BYTE* block = StartBlock(unit, kGenX87BlockBytes, kX87Routines[saw][phaseHasSource][constant]);
    if (!block)
        return;

    PutBlockWord(block, kStampOffset, kNoStamp);
    if (constant) {
        // Read once, now: a later change of the value reaches this block only through a new build.
        // The float takes the same offset as the closure in the other branch, so the routine
        // chosen above must agree with the branch taken here.
        PutBlockFloat(block, kGenX87Freq, freq->GetValueLeft(unit, TakePassStamp()));
    } else {
        CCodeClosure closure;
        if (freq)
            freq->GetPointersLeft(unit, &closure.code, &closure.data);
        if (!closure.code || !closure.data)
            AfxMessageBox("CInstGen::InitCode> pInputFreqFunc==NULL", MB_OK);
        PutClosure(block, kGenX87Freq, closure);
    }
    if (phaseHasSource) {
        CCodeClosure closure;
        phase->GetPointersLeft(unit, &closure.code, &closure.data);
        if (!closure.code || !closure.data)
            AfxMessageBox("CInstGen::InitCode> pInputPhaseFunc==NULL", MB_OK);
        PutClosure(block, kGenX87Phase, closure);
    }
    // Single words here, where the SSE block repeats a constant over a row of four lanes.
    PutBlockWord(block, kGenX87TableBase, Address(saw ? SawNoteTables : SineTable));
    PutBlockFloat(block, kGenX87Scale, kTableUnitsPerCycle);
    PutBlockFloat(block, kGenX87LowerWrap, -kTableUnitsPerCycle);
    PutBlockFloat(block, kGenX87Bins, kLastFreqBin);
    PutBlockWord(block, kGenX87Map, Address(FreqToNoteMap));
}
