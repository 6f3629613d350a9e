#include "components/InstOneSampleDelay.h"

#include "components/TypeRows.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {103, "OneSampleDelayDot"},
};
const WORD kDefaultTypeId = 102;
}

WORD CInstOneSampleDelay::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::Key, kDefaultTypeId);
}

void CInstOneSampleDelay::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstOneSampleDelay::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }
