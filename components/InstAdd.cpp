#include "components/InstAdd.h"

#include "components/TypeRows.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {36, "AddFloat"},
    {243, "AddInt"},
    {94, "AddPoly"},
    {88, "AddString"},
    {107, "AddSample"},
    {108, "AddSampleDot"},
    {109, "AddSampleDotVert"},
};
const WORD kDefaultTypeId = 36;
}

WORD CInstAdd::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::Key, kDefaultTypeId);
}

void CInstAdd::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAdd::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }
