#include "components/InstConvStringToFloat.h"

#include <cstdlib>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"

void CInstConvStringToFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvStringToFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstConvStringToFloat::GetFloat(UINT, int)
{
    const CString text = GetInput(0) ? GetInput(0)->GetString() : CString();
    return float(std::strtod(text.GetString(), nullptr));
}

void CInstConvStringToFloat::TriggerId(CInst* sender, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}
