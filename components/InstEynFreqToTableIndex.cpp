/*
 * Emits a table lookup for each of the four lanes, replacing the lane's bin with the table entry.
 */
#include "components/InstEynFreqToTableIndex.h"

#include "components/EynLookup.h"
#include "components/tables/WaveTables.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/Global.h"

void CInstEynFreqToTableIndex::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynFreqToTableIndex::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstEynFreqToTableIndex::EmitStep(CDynCode*, BYTE* buffer, int* pPosition)
{
    EmitTableBase(FreqToNoteMap, buffer, pPosition);
    for (int k = 0; k < kRowBytes; k += 4) {
        // The last index serves as the wrap limit, so bin 1,030 reads entry 6. The entry then goes
        // through eax as raw bits, without conversion.
        EmitEntryAddress(m_inputSlot + k, kFreqToNoteBins - 1, buffer, pPosition);
        CGlobal::Assemble("mov eax,dword ptr[esi]", buffer, pPosition);
        CGlobal::Assemble1("mov dword ptr [ebp+i1],eax", m_resultSlot + k, buffer, pPosition);
        CGlobal::Assemble("pop esi", buffer, pPosition);
    }
}
