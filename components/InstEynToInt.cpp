/*
 * Emits four scalar conversions, one per lane, each going through eax from the input row to the
 * result row.
 */
#include "components/InstEynToInt.h"

#include "engine/codegen/CodeContract.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/Global.h"

void CInstEynToInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynToInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstEynToInt::EmitStep(CDynCode*, BYTE* buffer, int* pPosition)
{
    for (int k = 0; k < kRowBytes; k += 4) {
        // A NaN or a value beyond the signed 32-bit range converts to 0x80000000.
        CGlobal::Assemble1("cvtss2si eax,dword ptr [ebp+i1]", m_inputSlot + k, buffer, pPosition);
        CGlobal::Assemble1("mov dword ptr [ebp+i1],eax", m_resultSlot + k, buffer, pPosition);
    }
}
