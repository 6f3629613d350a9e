/*
 * Adds the row of input 1 to input 0's in xmm0, as four packed single floats.
 */
#include "components/InstEynAdd.h"

#include "engine/codegen/Global.h"

void CInstEynAdd::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynAdd::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstEynAdd::AssembleOp(CDynCode*, BYTE* buffer, int* position)
{
    CGlobal::Assemble1("addps xmm0,dword ptr[ebp+i1]", m_inputSlot1, buffer, position);
}
