#include "components/InstFloatToInt.h"

#include <climits>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

namespace {
// Truncation toward zero; a float outside the signed 32-bit range, or a NaN, gives the
// integer's smallest value, tested before the conversion, which would be undefined there.
int TruncateOrLowest(float value)
{
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return INT_MIN;
    return int(value);
}
}

void CInstFloatToInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstFloatToInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

int CInstFloatToInt::GetInt(UINT, int)
{
    return TruncateOrLowest(GetInput(0) ? GetInput(0)->GetFloat(TakePassStamp()) : 0.0f);
}

void CInstFloatToInt::TriggerId(CInst* sender, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}
