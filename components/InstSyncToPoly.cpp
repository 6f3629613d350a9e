#include "components/InstSyncToPoly.h"

void CInstSyncToPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstSyncToPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
