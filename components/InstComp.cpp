/*
 * Compares two inputs as integers or as text, by the type id selected from the symbol at each
 * request. No result is kept; events only tell the consumers to ask again.
 */
#include "components/InstComp.h"

#include "components/TypeRows.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {87, "CompString"},
    {135, "CompInt"},
};
// A symbol that matches no row is compared as text.
const WORD kDefaultTypeId = 87;
const WORD kCompInt = 135;
}

WORD CInstComp::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstComp::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstComp::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

bool CInstComp::GetBool(int)
{
    if (TypeId() == kCompInt) {
        const int a = GetInput(0) ? GetInput(0)->GetInt(TakePassStamp()) : 0;
        const int b = GetInput(1) ? GetInput(1)->GetInt(TakePassStamp()) : 0;
        return a == b;
    }
    // An unlinked input reads as empty text, so two unlinked inputs are equal. As text, "1" and
    // "01" differ.
    const CString a = GetInput(0) ? GetInput(0)->GetString() : CString();
    const CString b = GetInput(1) ? GetInput(1)->GetString() : CString();
    return a == b;
}

void CInstComp::TriggerId(CInst*, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}
