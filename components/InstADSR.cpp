/*
 * Supplies a code unit with the envelope's tick routine and a data block filled from the four
 * inputs. BuildCodeRight and GetPointersLeft may each be the first to meet a unit: whichever is
 * builds the block, and m_build remembers the unit so that the other reuses it. Build asks the
 * inputs itself and does not use the copies that TriggerId keeps in m_inputs4.
 */
#include "components/InstADSR.h"

#include <cstring>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/codegen/DynCode.h"

namespace {
// Used as input numbers too, so the order must match kNames and m_inputs4.
enum { kAttack, kDecay, kSustain, kRelease, kParameterCount };

DWORD Bits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
}

void CInstADSR::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstADSR::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstADSR::TriggerId(CInst*, UINT, int index)
{
    if (index < 0 || index >= kParameterCount)
        return;
    CInstInput* in = GetInput(index);
    m_inputs4[index] = in ? in->GetFloat(TakeAuxStamp()) : 0.0f;
}

void CInstADSR::BuildCodeRight(CDynCode* unit, int)
{
    if (!unit || m_build.IsFor(unit->m_id))
        return;
    // Build records the unit before it is forwarded, so a unit that comes round again stops at the
    // test above.
    Build(unit);
    if (CInstOutput* out = GetOutput(0))
        out->BuildCodeRight(unit);
}

void CInstADSR::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    if (!unit)
        return;
    if (!m_build.IsFor(unit->m_id))
        Build(unit);
    m_build.HandOut(pCode, pData);
}

short CInstADSR::GetSpeedLeft(UINT, int) { return 2; }

CString CInstADSR::GetInputName(int index)
{
    static const char* const kNames[] = {"Attack", "Decay", "Sustain", "Release"};
    if (index < 0 || index >= int(sizeof kNames / sizeof kNames[0]))
        return CString();
    return kNames[index];
}

float CInstADSR::RatePerTick(float seconds)
{
    // A NaN time counts as the shortest one: a NaN rate would hold the lane in its stage,
    // and a released voice would never end.
    if (!(seconds >= kADSRShortestTime))
        seconds = kADSRShortestTime;
    // 0.5 s gives 1 / 22050, about 0.0000454 per tick; the shortest time gives 1 / 0.441, about
    // 2.27, which exceeds the full range of 1.0 in one tick.
    return float(1.0 / (double(seconds) * kTicksPerSecond));
}

void CInstADSR::Build(CDynCode* unit)
{
    const int offset = unit->codeSize;
    BYTE* block = unit->CarveBlock(kADSRBlockBytes);
    if (!block) {
        // No room left in the unit: the consumer gets no stream for it.
        m_build.Set(unit->m_id, 0, 0);
        return;
    }
    m_build.Set(unit->m_id, DWORD(reinterpret_cast<UINT_PTR>(&ADSRTick)), DWORD(reinterpret_cast<UINT_PTR>(block)));
    m_blockOffset = offset;

    float parameter[kParameterCount];
    for (int i = 0; i < kParameterCount; ++i) {
        CInstInput* in = GetInput(i);
        // A missing input gives 0.0: a sustain level of zero, but for the three times the shortest
        // one, as RatePerTick raises it.
        parameter[i] = in ? in->GetFloat(TakePassStamp()) : 0.0f;
    }

    InitStampRow(block);
    PutFloatRow(block, kADSRValueRow, 0.0f);
    PutFloatRow(block, kADSRAttackRateRow, RatePerTick(parameter[kAttack]));
    PutFloatRow(block, kADSRDecayRateRow, RatePerTick(parameter[kDecay]));
    PutFloatRow(block, kADSRSustainRow, parameter[kSustain]);
    PutFloatRow(block, kADSRReleaseStepRow, -RatePerTick(parameter[kRelease]));
    PutFloatRow(block, kADSRPeakRow, 1.0f);
    PutFloatRow(block, kADSRStageRow, kADSRIdleStage);
    for (int k = 0; k <= 5; ++k)
        PutFloatRow(block, kADSRConstantRows + k * kRowBytes, float(k));

    // The unit gets this row twice, as a lane variable that starts at idle and through the stage
    // record; both pointers lead into the carved block.
    DWORD* stageRow = reinterpret_cast<DWORD*>(block + kADSRStageRow);
    unit->AppendLaneVariable(new CLaneVariable(stageRow, Bits(kADSRIdleStage)));
    unit->AppendLaneVariable(new CLaneVariable(reinterpret_cast<DWORD*>(block + kADSRValueRow), 0));
    CStageRecord* stage = new CStageRecord;
    stage->m_pStageRow = reinterpret_cast<float*>(stageRow);
    unit->AddStage(stage);
}
