/*
 * Serves one float in two ways: GetPointersLeft fixes it in a block carved from the asking unit,
 * while GetSampleLeft pulls it from the input on each call. The answer is recorded in m_build
 * under the unit's id, so a repeated request does not carve again.
 */
#include "components/InstFloatToMono.h"

#include "components/StreamRoutines.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/codegen/DynCode.h"
#include "platform/Archive.h"

CInstFloatToMono::~CInstFloatToMono()
{
    m_registrations.LeaveAll(this);
}

float CInstFloatToMono::ReadInput()
{
    CInstInput* in = GetInput(0);
    return in ? in->GetFloat(TakePassStamp()) : 0.0f;
}

void CInstFloatToMono::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    if (unit && !m_build.IsFor(unit->m_id)) {
        m_registrations.Register(unit, this);
        BYTE* block = unit->CarveBlock(kBlockBytes);
        if (block) {
            PutBlockWord(block, kStampOffset, kNoStamp);
            PutFloatRow(block, kValueRowOffset, ReadInput());
            const CCodeClosure closure = MakeClosure(LaneRowRoutine(), block);
            m_build.Set(unit->m_id, closure.code, closure.data);
        } else {
            // A refusal is recorded too, so the unit gets {0, 0} again without another carve.
            m_build.Set(unit->m_id, 0, 0);
        }
    }
    m_build.HandOut(pCode, pData);
}

void CInstFloatToMono::ReleaseDynCode(CDynCode* unit)
{
    m_registrations.Forget(unit);
}

float CInstFloatToMono::GetSampleLeft(UINT, int)
{
    return ReadInput();
}

short CInstFloatToMono::GetSpeedLeft(UINT, int)
{
    return 2;
}

// Events are dropped: a block keeps its float when the input changes, while the next GetSampleLeft
// reads the new one.
void CInstFloatToMono::TriggerId(CInst*, UINT, int) {}

void CInstFloatToMono::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstFloatToMono::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
