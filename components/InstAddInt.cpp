/*
 * Adds two integers pulled through the input links; nothing is cached, so each request reads both
 * again.
 */
#include "components/InstAddInt.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"

void CInstAddInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAddInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

int CInstAddInt::GetInt(UINT stamp, int)
{
    int a = GetInput(0) ? GetInput(0)->GetInt(stamp) : 0;
    int b = GetInput(1) ? GetInput(1)->GetInt(stamp) : 0;
    // Unsigned addition makes an overflow wrap where signed addition would be undefined:
    // 2147483647 + 1 gives -2147483648.
    return int(UINT(a) + UINT(b));
}

void CInstAddInt::TriggerId(CInst* sender, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}
