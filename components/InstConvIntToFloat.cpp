/*
 * Converts its integer input at each request and keeps nothing; relayed events tell consumers to
 * ask again.
 */
#include "components/InstConvIntToFloat.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstConvIntToFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvIntToFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstConvIntToFloat::GetFloat(UINT, int)
{
    // A float holds integers exactly up to 16777216; 16777217 becomes 16777216.
    return float(GetInput(0) ? GetInput(0)->GetInt(TakePassStamp()) : 0);
}

void CInstConvIntToFloat::TriggerId(CInst* sender, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}
