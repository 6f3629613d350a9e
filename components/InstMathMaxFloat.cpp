/*
 * Holds no state: TriggerId only passes the event on, and GetFloat compares both inputs afresh at
 * each request.
 */
#include "components/InstMathMaxFloat.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"

void CInstMathMaxFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathMaxFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstMathMaxFloat::GetFloat(UINT stamp, int)
{
    float a = GetInput(0) ? GetInput(0)->GetFloat(stamp) : 0.0f;
    float b = GetInput(1) ? GetInput(1)->GetFloat(stamp) : 0.0f;
    // An absent input counts as 0, so -3 at one input alone gives 0.
    return a > b ? a : b;
}

void CInstMathMaxFloat::TriggerId(CInst* sender, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}
