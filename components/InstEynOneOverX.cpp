/*
 * Emits one packed reciprocal estimate that turns xmm0 into about 1/x in place, good to roughly
 * twelve bits.
 */
#include "components/InstEynOneOverX.h"

#include "engine/codegen/Global.h"

void CInstEynOneOverX::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynOneOverX::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstEynOneOverX::AssembleOp(CDynCode*, BYTE* buffer, int* position)
{
    CGlobal::Assemble("rcpps xmm0,xmm0", buffer, position);
}
