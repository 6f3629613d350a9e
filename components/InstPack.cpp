/*
 * Sets up one block per unit for PackTick, with four input closures and four lane masks, and stays
 * registered with the unit until ReleaseDynCode or the destructor.
 */
#include "components/InstPack.h"

#include "engine/codegen/DynCode.h"

CInstPack::~CInstPack() { m_registrations.LeaveAll(this); }

void CInstPack::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPack::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstPack::Build(CDynCode* unit)
{
    m_registrations.Register(unit, this);
    BYTE* block = StartBlock(unit, PACK_BLOCK_BYTES, &PackTick);
    if (!block)
        return;
    PutBlockWord(block, PACK_STAMP, kNoStamp);
    PutFloatRow(block, PACK_RESULT_ROW, 0.0f);
    for (int i = 0; i < kInputs; ++i) {
        // Row i has only word i set: for i = 2 it reads 0, 0, FFFFFFFF, 0.
        const int mask = PACK_LANE_MASKS + kRowBytes * i;
        PutMaskRow(block, mask, 0);
        PutBlockWord(block, mask + 4 * i, 0xFFFFFFFF);
    }
    PutFloatRow(block, PACK_ZERO_ROW, 0.0f);
    PutFloatRow(block, PACK_LAST_ROW, 0.0f);
    // All four closures are emptied before the first input is asked, so none is unset while inputs
    // build their code.
    for (int i = 0; i < kInputs; ++i)
        PutClosure(block, PACK_CLOSURES + PACK_CLOSURE_STEP * i, CCodeClosure());
    for (int i = 0; i < kInputs; ++i)
        PutClosure(block, PACK_CLOSURES + PACK_CLOSURE_STEP * i, InputClosure(unit, i));
}

void CInstPack::ReleaseDynCode(CDynCode* unit) { m_registrations.Forget(unit); }

short CInstPack::GetSpeedLeft(UINT, int) { return 2; }
