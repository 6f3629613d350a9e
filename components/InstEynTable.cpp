#include "components/InstEynTable.h"

#include "components/TypeRows.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {171, "DynTableCosine"},
    {183, "DynTableExp2"},
};
const WORD kDefaultTypeId = 172;
}

WORD CInstEynTable::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstEynTable::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynTable::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }
// Contributes no instructions to the group's routine.
void CInstEynTable::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
