/*
 * Adds an integer answer to the base switch, latched at selection instead of read on request; the
 * other kinds of value still pass through from the selected input.
 */
#include "components/InstLSwitch.h"

#include "components/TypeRows.h"
#include "engine/InstInput.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {134, "LSwitchBoolean"},
    {146, "LSwitchFloat"},
    {235, "LSwitchString"},
};
const WORD kDefaultTypeId = 134;
}

WORD CInstLSwitch::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstLSwitch::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstLSwitch::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

void CInstLSwitch::OnSelected(int index, UINT stamp)
{
    if (index == 0 || index == 1) {
        CInstInput* in = GetInput(index);
        // Pulled with the event's stamp before the base fires output 0, so a listener that asks
        // back gets the new integer.
        m_latchedInt = in ? in->GetInt(stamp) : 0;
    }
}

int CInstLSwitch::GetInt(UINT, int) { return m_latchedInt; }
