/*
 * Asks the selected input for its integer at each request, so nothing is latched; an unlinked
 * input gives 0.
 */
#include "components/InstLSwitchInt.h"

#include "engine/InstInput.h"

void CInstLSwitchInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstLSwitchInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

int CInstLSwitchInt::GetInt(UINT stamp, int)
{
    CInstInput* in = SelectedInput();
    return in ? in->GetInt(stamp) : 0;
}
