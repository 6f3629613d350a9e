/*
 * Parses its input's text anew at each request; relayed events tell consumers to ask again.
 */
#include "components/InstConvStringToFloat.h"

#include <algorithm>
#include <cfloat>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "platform/NumberText.h"

void CInstConvStringToFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvStringToFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstConvStringToFloat::GetFloat(UINT, int)
{
    const CString text = GetInput(0) ? GetInput(0)->GetString() : CString();
    // Beyond the float range the largest float of its sign, never an infinity.
    const double value = TextToDouble(text.GetString());
    // The clamp must come before the narrowing, since converting a double beyond the float range
    // is undefined: 1e39 becomes FLT_MAX, -1e39 becomes -FLT_MAX.
    return float(std::min(std::max(value, -double(FLT_MAX)), double(FLT_MAX)));
}

void CInstConvStringToFloat::TriggerId(CInst* sender, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}
