#include "components/InstGen.h"

#include "components/TypeRows.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {121, "GenSawtooth"},
};
const WORD kDefaultTypeId = 120;
}

WORD CInstGen::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstGen::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGen::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }
