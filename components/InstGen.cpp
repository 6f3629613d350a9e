#include "components/InstGen.h"

#include <cstring>
#include "components/TypeRows.h"
#include "components/tables/WaveTables.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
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

constexpr float kTableUnitsPerCycle = float(kWaveTableSize);
constexpr float kLastFreqBin = float(kFreqToNoteBins - 1);

void PutWord(BYTE* block, int offset, DWORD value) { std::memcpy(block + offset, &value, sizeof value); }

void PutRow(BYTE* block, int offset, float value)
{
    const float row[4] = {value, value, value, value};
    std::memcpy(block + offset, row, sizeof row);
}

void PutPointerRow(BYTE* block, int offset, const void* pointer)
{
    DWORD word = DWORD(reinterpret_cast<UINT_PTR>(pointer));
    for (int lane = 0; lane < 4; ++lane)
        PutWord(block, offset + 4 * lane, word);
}

DWORD Address(void (*routine)()) { return DWORD(reinterpret_cast<UINT_PTR>(routine)); }

void PutFloat(BYTE* block, int offset, float value) { std::memcpy(block + offset, &value, sizeof value); }

// [sawtooth][phase has a source][frequency held as a constant]
void (*const kX87Routines[2][2][2])() = {
    {{&GenX87SineTick, &GenX87SineConstTick}, {&GenX87SinePhaseTick, &GenX87SinePhaseConstTick}},
    {{&GenX87SawTick, &GenX87SawConstTick}, {&GenX87SawPhaseTick, &GenX87SawPhaseConstTick}},
};
}

CInstGen::CInstGen(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
    if (synth && symbol && IsSawtooth())
        BuildNoteSawTablesOnce();
}

WORD CInstGen::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

bool CInstGen::IsSawtooth() const { return m_pSymbol && m_pSymbol->m_key == kSawtoothKey; }

void CInstGen::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGen::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

void CInstGen::BuildCodeRight(CDynCode* unit, int)
{
    if (!unit || !m_announce.TakeNew(unit->m_id))
        return;
    if (CInstOutput* out = GetOutput(0))
        out->BuildCodeRight(unit);
}

short CInstGen::GetSpeedLeft(UINT, int) { return 2; }

void CInstGen::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    if (!unit)
        return;
    if (!m_build.IsFor(unit->m_id)) {
        if (m_pSynth && !m_pSynth->m_bUseSse)
            BuildX87(unit);
        else
            Build(unit);
    }
    if (pCode)
        *pCode = m_build.m_closure.code;
    if (pData)
        *pData = m_build.m_closure.data;
}

void CInstGen::Build(CDynCode* unit)
{
    CInstInput* freq = GetInput(0);
    CInstInput* phase = GetInput(1);
    const short freqSpeed = freq ? freq->GetSpeedLeft(TakePassStamp()) : short(-1);
    const short phaseSpeed = phase ? phase->GetSpeedLeft(TakePassStamp()) : short(-1);
    int sourceIndex = 0;
    const bool phaseHasSource = phase && phase->GetSourceLeft(&sourceIndex) != nullptr;
    const bool saw = IsSawtooth();

    BYTE* block = unit->CarveBlock(kGenBlockBytes);
    if (!block) {
        // No room left in the unit: the consumer gets no stream for it.
        m_build.Set(unit->m_id, 0, 0);
        return;
    }
    m_build.Set(unit->m_id, Address(saw ? &GenSawtoothTick : &GenSineTick), DWORD(reinterpret_cast<UINT_PTR>(block)));

    CCodeClosure freqClosure, phaseClosure;
    if (freq)
        freq->GetPointersLeft(unit, &freqClosure.code, &freqClosure.data);
    if (phaseHasSource)
        phase->GetPointersLeft(unit, &phaseClosure.code, &phaseClosure.data);

    FillOscillatorBlock(unit, block, saw ? static_cast<const void*>(SawNoteTables) : SineTable, freqClosure,
                        phaseClosure, freqSpeed, phaseSpeed);
    PutRow(block, kGenBinsRow, kLastFreqBin);
    PutWord(block, kGenMapPointer, DWORD(reinterpret_cast<UINT_PTR>(FreqToNoteMap)));
}

void FillOscillatorBlock(CDynCode* unit, BYTE* block, const void* table, const CCodeClosure& freq,
                         const CCodeClosure& phase, short freqSpeed, short phaseSpeed)
{
    InitStampRow(block);
    std::memset(block + kGenAccumulatorRow, 0, 2 * kRowBytes);
    std::memcpy(block + kGenFreqClosure, &freq, sizeof freq);
    std::memcpy(block + kGenPhaseClosure, &phase, sizeof phase);
    PutPointerRow(block, kGenTableBase, table);
    PutRow(block, kGenScaleRow, kTableUnitsPerCycle);
    PutRow(block, kGenLowerWrapRow, -kTableUnitsPerCycle);
    PutWord(block, kGenFreqSpeed, DWORD(int(freqSpeed)));
    PutWord(block, kGenPhaseSpeed, DWORD(int(phaseSpeed)));

    unit->AppendLaneVariable(new CLaneVariable(reinterpret_cast<DWORD*>(block + kGenAccumulatorRow), 0));
    unit->AddLaneVariable(reinterpret_cast<DWORD*>(block + kGenOutputRow), 0, 1);
    unit->AddTrigger(reinterpret_cast<DWORD*>(block + kGenNoteOnFlag));
}

void CInstGen::BuildX87(CDynCode* unit)
{
    CInstInput* freq = GetInput(0);
    CInstInput* phase = GetInput(1);
    const short freqSpeed = freq ? freq->GetSpeedLeft(TakePassStamp()) : short(-1);
    int sourceIndex = 0;
    const bool phaseHasSource = phase && phase->GetSourceLeft(&sourceIndex) != nullptr;
    const bool constant = freqSpeed == 0;
    const bool saw = IsSawtooth();

    BYTE* block = unit->CarveBlock(kGenX87BlockBytes);
    if (!block) {
        m_build.Set(unit->m_id, 0, 0);
        return;
    }
    m_build.Set(unit->m_id, Address(kX87Routines[saw][phaseHasSource][constant]),
                DWORD(reinterpret_cast<UINT_PTR>(block)));

    PutWord(block, kStampOffset, kNoStamp);
    if (constant) {
        PutFloat(block, kGenX87Freq, freq->GetValueLeft(unit, TakePassStamp()));
    } else {
        CCodeClosure closure;
        if (freq)
            freq->GetPointersLeft(unit, &closure.code, &closure.data);
        if (!closure.code || !closure.data)
            AfxMessageBox("CInstGen::InitCode> pInputFreqFunc==NULL", MB_OK);
        std::memcpy(block + kGenX87Freq, &closure, sizeof closure);
    }
    if (phaseHasSource) {
        CCodeClosure closure;
        phase->GetPointersLeft(unit, &closure.code, &closure.data);
        if (!closure.code || !closure.data)
            AfxMessageBox("CInstGen::InitCode> pInputPhaseFunc==NULL", MB_OK);
        std::memcpy(block + kGenX87Phase, &closure, sizeof closure);
    }
    PutWord(block, kGenX87TableBase, DWORD(reinterpret_cast<UINT_PTR>(saw ? SawNoteTables : SineTable)));
    PutFloat(block, kGenX87Scale, kTableUnitsPerCycle);
    PutFloat(block, kGenX87LowerWrap, -kTableUnitsPerCycle);
    PutFloat(block, kGenX87Bins, kLastFreqBin);
    PutWord(block, kGenX87Map, DWORD(reinterpret_cast<UINT_PTR>(FreqToNoteMap)));
}
