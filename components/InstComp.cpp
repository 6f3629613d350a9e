#include "components/InstComp.h"

#include "components/TypeRows.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {87, "CompString"},
    {135, "CompInt"},
};
const WORD kDefaultTypeId = 87;
}

WORD CInstComp::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstComp::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstComp::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }
