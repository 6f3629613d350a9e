#include "components/InstMinus.h"

#include "components/TypeRows.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {89, "MinusFloat"},
    {95, "MinusPoly"},
    {110, "MinusSample"},
};
const WORD kDefaultTypeId = 89;
}

WORD CInstMinus::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::Key, kDefaultTypeId);
}

void CInstMinus::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMinus::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }
