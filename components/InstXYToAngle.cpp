#include "components/InstXYToAngle.h"

void CInstXYToAngle::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstXYToAngle::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
