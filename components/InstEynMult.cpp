/*
 * Multiplies xmm0, which must already hold the other factor, by the 16-byte-aligned row at
 * m_inputSlot1, lane by lane.
 */
#include "components/InstEynMult.h"

#include "engine/codegen/Global.h"

void CInstEynMult::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynMult::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstEynMult::AssembleOp(CDynCode*, BYTE* buffer, int* position)
{
    CGlobal::Assemble1("mulps xmm0,dword ptr[ebp+i1]", m_inputSlot1, buffer, position);
}
