#include "components/InstFloatToInt.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Truncate.h"

void CInstFloatToInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstFloatToInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

int CInstFloatToInt::GetInt(UINT, int)
{
    return TruncToInt(GetInput(0) ? GetInput(0)->GetFloat(TakePassStamp()) : 0.0f);
}

void CInstFloatToInt::TriggerId(CInst* sender, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}
