/*
 * Picks the smaller input at each request and stores nothing; events pass through with their
 * sender and stamp unchanged.
 */
#include "components/InstMathMinFloat.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"

void CInstMathMinFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathMinFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstMathMinFloat::GetFloat(UINT stamp, int)
{
    float a = GetInput(0) ? GetInput(0)->GetFloat(stamp) : 0.0f;
    float b = GetInput(1) ? GetInput(1)->GetFloat(stamp) : 0.0f;
    // A NaN makes the comparison false, so b is returned. An absent input counts as 0: a lone 3
    // gives 0.
    return a < b ? a : b;
}

void CInstMathMinFloat::TriggerId(CInst* sender, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}
