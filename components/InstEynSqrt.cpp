#include "components/InstEynSqrt.h"

#include "engine/codegen/Global.h"

void CInstEynSqrt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynSqrt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

// The reciprocal of the reciprocal square root: two estimates, about the square root.
void CInstEynSqrt::AssembleOp(CDynCode*, BYTE* buffer, int* position)
{
    CGlobal::Assemble("rsqrtps xmm0,xmm0", buffer, position);
    CGlobal::Assemble("rcpps xmm0,xmm0", buffer, position);
}
