#include "components/InstPack.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/codegen/DynCode.h"

namespace {
void SetRow(BYTE* block, int offset, const DWORD (&words)[kLaneCount])
{
    for (int lane = 0; lane < kLaneCount; ++lane)
        reinterpret_cast<DWORD*>(block + offset)[lane] = words[lane];
}
}

CInstPack::~CInstPack() { m_registrations.LeaveAll(this); }

void CInstPack::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPack::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstPack::BuildCodeRight(CDynCode* unit, int)
{
    if (!unit || !m_announce.TakeNew(unit->m_id))
        return;
    if (CInstOutput* out = GetOutput(0))
        out->BuildCodeRight(unit);
}

void CInstPack::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    if (unit && !m_build.IsFor(unit->m_id))
        Build(unit);
    if (pCode)
        *pCode = m_build.m_closure.code;
    if (pData)
        *pData = m_build.m_closure.data;
}

void CInstPack::Build(CDynCode* unit)
{
    m_registrations.Register(unit, this);
    m_build.Set(unit->m_id, 0, 0);
    BYTE* block = unit->CarveBlock(PACK_BLOCK_BYTES);
    if (!block)
        return;
    const DWORD zero[kLaneCount] = {0, 0, 0, 0};  // 0.0 in every lane
    *reinterpret_cast<DWORD*>(block + PACK_STAMP) = kNoStamp;
    SetRow(block, PACK_RESULT_ROW, zero);
    for (int i = 0; i < kInputs; ++i) {
        DWORD mask[kLaneCount] = {0, 0, 0, 0};
        mask[i] = 0xFFFFFFFF;
        SetRow(block, PACK_LANE_MASKS + kRowBytes * i, mask);
    }
    SetRow(block, PACK_ZERO_ROW, zero);
    SetRow(block, PACK_LAST_ROW, zero);
    // The block is recorded before the inputs are asked, so a path back into this
    // component while they build finds it.
    const CCodeClosure closure = MakeClosure(reinterpret_cast<const void*>(&PackTick), block);
    m_build.Set(unit->m_id, closure.code, closure.data);
    for (int i = 0; i < kInputs; ++i) {
        auto* inputClosure = reinterpret_cast<CCodeClosure*>(block + PACK_CLOSURES + PACK_CLOSURE_STEP * i);
        *inputClosure = CCodeClosure();
        if (CInstInput* in = GetInput(i))
            in->GetPointersLeft(unit, &inputClosure->code, &inputClosure->data);
    }
}

void CInstPack::ReleaseDynCode(CDynCode* unit) { m_registrations.Forget(unit); }

short CInstPack::GetSpeedLeft(UINT, int) { return 2; }
