#include "components/InstMult.h"

#include "components/TypeRows.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {37, "MultFloat"},
    {45, "Mult"},
    {104, "MultSample"},
    {106, "MultSampleDot"},
    {117, "MultMono"},
};
const WORD kDefaultTypeId = 37;
}

WORD CInstMult::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::Key, kDefaultTypeId);
}

void CInstMult::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMult::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }
