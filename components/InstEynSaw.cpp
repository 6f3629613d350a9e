/*
 * Emits a table lookup for each of four lanes, where the note picks a table and the phase picks
 * the entry in it. SlotPass claims the result row first and then settles both input slots.
 * CodePass has the inputs place their code ahead of the lookup, so that their rows are computed
 * before it reads them.
 */
#include "components/InstEynSaw.h"

#include "components/EynLookup.h"
#include "components/tables/WaveTables.h"
#include "engine/InstInput.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/Global.h"

namespace {
// The byte offset of a note's table, masked to the 32 MB of all note tables.
constexpr int kNoteTableMask = 0x1FFFFFF;
}

void CInstEynSaw::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynSaw::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

CEynSpeedRule CInstEynSaw::SpeedRule() const { return CEynSpeedRule{EynSpeedKind::Largest, 2}; }

void CInstEynSaw::SlotPass(UINT stamp, int* pNextSlot)
{
    if (!TakeSlots(stamp, pNextSlot, kRowBytes))
        return;
    if (CInstInput* in = GetInput(0))
        in->PrepareEbpsLeft(stamp, pNextSlot);
    m_inputSlot0 = InputSlot(0, pNextSlot);
    if (CInstInput* in = GetInput(1))
        in->PrepareEbpsLeft(stamp, pNextSlot);
    m_inputSlot1 = InputSlot(1, pNextSlot);
}

void CInstEynSaw::CodePass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (!TakeCompile())
        return;
    PassCode(1, unit, buffer, pPosition);
    PassCode(0, unit, buffer, pPosition);
    EmitTableBase(SawNoteTables, buffer, pPosition);
    for (int k = 0; k < kRowBytes; k += 4) {
        EmitEntryAddress(m_inputSlot0 + k, kWaveTableMask, buffer, pPosition);
        // esi += (note * 4 * 65536) & mask: the note's table.
        CGlobal::Assemble1("mov eax,dword ptr[ebp+i1]", m_inputSlot1 + k, buffer, pPosition);
        // The formula above needs the entry size, 4, in ebx here. The product's high half
        // overwrites edx.
        CGlobal::Assemble("mul ebx", buffer, pPosition);
        // After this ebx no longer holds 4, so the next lane relies on the address step to set it
        // again.
        CGlobal::Assemble1("mov ebx,i1", kWaveTableSize, buffer, pPosition);
        CGlobal::Assemble("mul ebx", buffer, pPosition);
        // Note 60 gives 60 * 4 * 65,536 = 15,728,640. Note 128 gives 33,554,432, which the mask
        // turns into 0, the table of note 0.
        CGlobal::Assemble1("and eax,i1", kNoteTableMask, buffer, pPosition);
        CGlobal::Assemble("add esi,eax", buffer, pPosition);
        EmitFloatEntryStore(m_resultSlot + k, buffer, pPosition);
    }
}

int* CInstEynSaw::LayoutWord(int k) { return k == 0 ? &m_inputSlot0 : &m_inputSlot1; }

void CInstEynSaw::DataPass(CDynCode* unit)
{
    ResultRowData(unit);
}
