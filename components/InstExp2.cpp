/*
 * Computes the power at each request and keeps nothing; events are relayed under its own name.
 */
#include "components/InstExp2.h"

#include <cmath>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstExp2::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstExp2::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstExp2::GetFloat(UINT, int)
{
    float x = GetInput(0) ? GetInput(0)->GetFloat(TakePassStamp()) : 0.0f;
    // 3 gives 8.0 and -1 gives 0.5; an unlinked input counts as 0 and gives 1.0.
    return float(std::pow(2.0, double(x)));
}

void CInstExp2::TriggerId(CInst*, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}
