#include "components/InstUnPack.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/codegen/DynCode.h"

namespace {
// The routine of output i copies lane i.
const void* const kLaneRoutines[CInstUnPack::kOutputs] = {
    reinterpret_cast<const void*>(&UnPackTick0),
    reinterpret_cast<const void*>(&UnPackTick1),
    reinterpret_cast<const void*>(&UnPackTick2),
    reinterpret_cast<const void*>(&UnPackTick3),
};
}

CInstUnPack::~CInstUnPack() { m_registrations.LeaveAll(this); }

void CInstUnPack::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstUnPack::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstUnPack::BuildCodeRight(CDynCode* unit, int)
{
    if (!unit || !m_announce.TakeNew(unit->m_id))
        return;
    for (int i = 0; i < m_outputs.GetSize(); ++i)
        if (CInstOutput* out = GetOutput(i))
            out->BuildCodeRight(unit);
}

void CInstUnPack::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index)
{
    if (index < 0 || index >= kOutputs)
        return;
    if (unit && !m_builds[index].IsFor(unit->m_id))
        Build(unit, index);
    if (pCode)
        *pCode = m_builds[index].m_closure.code;
    if (pData)
        *pData = m_builds[index].m_closure.data;
}

void CInstUnPack::Build(CDynCode* unit, int output)
{
    m_registrations.Register(unit, this);
    CBuildRecord& build = m_builds[output];
    build.Set(unit->m_id, 0, 0);
    BYTE* block = unit->CarveBlock(UNPACK_BLOCK_BYTES);
    if (!block)
        return;
    *reinterpret_cast<DWORD*>(block + UNPACK_STAMP) = kNoStamp;
    float* row = reinterpret_cast<float*>(block + UNPACK_RESULT_ROW);
    for (int lane = 0; lane < kLaneCount; ++lane)
        row[lane] = 0.0f;
    // Recorded before the input is asked, so a path back into this output finds the block.
    const CCodeClosure closure = MakeClosure(kLaneRoutines[output], block);
    build.Set(unit->m_id, closure.code, closure.data);
    auto* inputClosure = reinterpret_cast<CCodeClosure*>(block + UNPACK_CLOSURE);
    *inputClosure = CCodeClosure();
    if (CInstInput* in = GetInput(0))
        in->GetPointersLeft(unit, &inputClosure->code, &inputClosure->data);
}

void CInstUnPack::ReleaseDynCode(CDynCode* unit) { m_registrations.Forget(unit); }
