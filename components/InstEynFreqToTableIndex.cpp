#include "components/InstEynFreqToTableIndex.h"

#include "components/EynLookup.h"
#include "components/tables/WaveTables.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/Global.h"

void CInstEynFreqToTableIndex::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynFreqToTableIndex::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

short CInstEynFreqToTableIndex::Speed(UINT stamp) { return GuardedInputSpeed(stamp, 1); }

void CInstEynFreqToTableIndex::SlotPass(UINT stamp, int* pNextSlot)
{
    SlotsOfOneInput(stamp, pNextSlot, kRowBytes, &m_inputSlot);
}

void CInstEynFreqToTableIndex::CodePass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (!TakeCompile())
        return;
    PassCode(0, unit, buffer, pPosition);
    EmitTableBase(FreqToNoteMap, buffer, pPosition);
    for (int k = 0; k < kRowBytes; k += 4) {
        EmitEntryAddress(m_inputSlot + k, kFreqToNoteBins - 1, buffer, pPosition);
        CGlobal::Assemble("mov eax,dword ptr[esi]", buffer, pPosition);
        CGlobal::Assemble1("mov dword ptr [ebp+i1],eax", m_resultSlot + k, buffer, pPosition);
        CGlobal::Assemble("pop esi", buffer, pPosition);
    }
}

void CInstEynFreqToTableIndex::DataPass(CDynCode* unit)
{
    ResultRowData(unit);
}
