#include "components/InstEynWrap.h"

#include "engine/codegen/Global.h"

namespace {
const int kNotLessThan = 5; // the cmpps predicate: all ones where x >= y or either is a NaN
}

void CInstEynWrap::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynWrap::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

// x - y in the lanes where x is not less than y, x elsewhere: y is subtracted through a
// lane mask, once.
void CInstEynWrap::AssembleOp(CDynCode*, BYTE* buffer, int* position)
{
    CGlobal::Assemble("movaps xmm1,xmm0", buffer, position);
    CGlobal::Assemble2("cmpps xmm1,dword ptr[ebp+i1],i2", m_inputSlot1, kNotLessThan, buffer, position);
    CGlobal::Assemble1("andps xmm1,dword ptr[ebp+i1]", m_inputSlot1, buffer, position);
    CGlobal::Assemble("subps xmm0,xmm1", buffer, position);
}
