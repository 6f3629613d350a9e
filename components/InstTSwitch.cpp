#include "components/InstTSwitch.h"

#include "components/TypeRows.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {124, "TSwitchBoolean"},
    {125, "TSwitchString"},
    {138, "TSwitchInt"},
    {147, "TSwitchFloat"},
};
const WORD kDefaultTypeId = 124;
}

WORD CInstTSwitch::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstTSwitch::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstTSwitch::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }
