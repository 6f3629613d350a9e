/*
 * Picks one of two strings by a boolean at each request and stores nothing; only events at the
 * select input are announced.
 */
#include "components/InstBSelString.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"

void CInstBSelString::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstBSelString::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

CString CInstBSelString::GetString(int)
{
    // An unlinked select input counts as false and takes input 0.
    const bool second = GetInput(kSelectInput) && GetInput(kSelectInput)->GetBool();
    CInstInput* chosen = GetInput(second ? 1 : 0);
    return chosen ? chosen->GetString() : CString();
}

void CInstBSelString::TriggerId(CInst*, UINT stamp, int index)
{
    if (index != kSelectInput)
        return;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}
