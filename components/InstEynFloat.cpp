/*
 * Brings an event-side float into the group as a row that changes only on a trigger. The data pass
 * notes where the row lies in each unit and fills it; a trigger then rewrites the noted rows.
 * Entries hold plain unit pointers, so ReleaseDynCode must drop them before a unit goes.
 */
#include "components/InstEynFloat.h"

#include <cstring>
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"

CInstEynFloat::~CInstEynFloat() { m_registrations.LeaveAll(this); }

void CInstEynFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

CEynSpeedRule CInstEynFloat::SpeedRule() const { return kPerSampleSpeed; }

void CInstEynFloat::SlotPass(UINT stamp, int* pNextSlot) { TakeSlots(stamp, pNextSlot, kRowBytes); }

// The value lives in the slot: nothing to compute per tick.
void CInstEynFloat::CodePass(CDynCode*, BYTE*, int*) { TakeCompile(); }

float CInstEynFloat::ReadValue()
{
    CInstInput* in = GetInput(0);
    return in ? in->GetFloat(TakePassStamp()) : 0.0f;
}

void CInstEynFloat::DataPass(CDynCode* unit)
{
    if (!TakeUnit(unit))
        return;
    // The offsets are kept per unit, since a later unit or layout may change the member's own
    // fields.
    m_rows.push_back(CRowEntry{unit, WORD(m_dataStart), WORD(m_resultSlot)});
    m_registrations.Register(unit, this);
    PutLaneRow(unit, m_resultSlot, ReadValue());
}

void CInstEynFloat::TriggerId(CInst*, UINT, int index)
{
    if (index != 0)
        return;
    CSingleLock lock(&EngineMutex, true);
    const float value = ReadValue();
    DWORD bits;
    // The bit pattern is copied, not converted: 1.0f becomes 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    for (const CRowEntry& entry : m_rows) {
        DWORD* row = reinterpret_cast<DWORD*>(entry.m_pUnit->m_pData + entry.m_dataStart + entry.m_resultSlot);
        for (int lane = 0; lane < kLaneCount; ++lane)
            row[lane] = bits;
        entry.m_pUnit->SetLaneVariableInitial(row, bits);
    }
}

void CInstEynFloat::ReleaseDynCode(CDynCode* unit)
{
    m_registrations.Forget(unit);
    // The index stays put after an erase, because the next entry has moved into that place.
    for (size_t i = 0; i < m_rows.size();) {
        if (m_rows[i].m_pUnit == unit)
            m_rows.erase(m_rows.begin() + long(i));
        else
            ++i;
    }
}
