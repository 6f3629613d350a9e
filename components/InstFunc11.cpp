/*
 * Answers boolean and float requests by asking input 0 at that moment and negating the result, so
 * no value is kept between calls. The type found in the symbol decides the id that is saved and
 * whether a float request is served at all. Events of every kind handled here leave through output
 * 0.
 */
#include "components/InstFunc11.h"

#include "components/TypeRows.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {126, "Func11MinusBoolean"},
};
// The same id as kMinusFloat: the float type needs no row in kTypes because it is the fallback for
// saving.
const WORD kDefaultTypeId = 89;
const CTypeRow kMinusFloat = {89, "Func11MinusFloat"};
}

WORD CInstFunc11::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstFunc11::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstFunc11::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

bool CInstFunc11::GetBool(int)
{
    return !(GetInput(0) && GetInput(0)->GetBool());
}

float CInstFunc11::GetFloat(UINT stamp, int)
{
    if (!IsType(m_pSymbol, kMinusFloat, TypeMatch::IdOrKey))
        return 0.0f;
    // An unlinked input counts as 0.0, so the result is -0.0, which compares equal to 0.0.
    return -(GetInput(0) ? GetInput(0)->GetFloat(stamp) : 0.0f);
}

CString CInstFunc11::GetString(int) { return "CInstFunc11::GetString"; }

void CInstFunc11::TriggerId(CInst*, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}

void CInstFunc11::SetString(CString, DWORD, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->Trigger();
}

void CInstFunc11::MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->MouseButtonRight(text, button, state, x, y, extra);
}
