#include "components/InstFunc11.h"

#include "components/TypeRows.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {126, "Func11MinusBoolean"},
};
const WORD kDefaultTypeId = 89;
}

WORD CInstFunc11::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstFunc11::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstFunc11::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }
