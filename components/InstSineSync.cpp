#include "components/InstSineSync.h"

void CInstSineSync::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstSineSync::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
