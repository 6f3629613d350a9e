/*
 * Splits a four-lane stream into one stream per lane. An announcement goes down the outputs; a
 * request at an output then builds that output's own block, which stores the input's closure for
 * the lane routine. Each output therefore asks the input separately.
 */
#include "components/InstUnPack.h"

#include "components/TickTemplate.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/codegen/DynCode.h"

namespace {
// The routine of output i copies lane i.
void (*const kLaneRoutines[CInstUnPack::kOutputs])() = {&UnPackTick0, &UnPackTick1, &UnPackTick2, &UnPackTick3};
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
    // A foreign index leaves the caller's two words untouched; they are not zeroed.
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
    // Zeros are recorded first, so a failed carve still counts as built for this unit and answers
    // 0, 0 instead of the closure of an earlier unit's block.
    build.Set(unit->m_id, 0, 0);
    BYTE* block = unit->CarveBlock(UNPACK_BLOCK_BYTES);
    if (!block)
        return;
    PutBlockWord(block, UNPACK_STAMP, kNoStamp);
    PutFloatRow(block, UNPACK_RESULT_ROW, 0.0f);
    // The empty closure fills the slot while the input is being asked, because the block can
    // already be handed out by then.
    PutClosure(block, UNPACK_CLOSURE, CCodeClosure());
    // Recorded before the input is asked, so a path back into this output finds the block.
    build.Set(unit->m_id, RoutineAddress(kLaneRoutines[output]), DWORD(reinterpret_cast<UINT_PTR>(block)));
    CCodeClosure input;
    if (CInstInput* in = GetInput(0))
        in->GetPointersLeft(unit, &input.code, &input.data);
    PutClosure(block, UNPACK_CLOSURE, input);
}

void CInstUnPack::ReleaseDynCode(CDynCode* unit) { m_registrations.Forget(unit); }
