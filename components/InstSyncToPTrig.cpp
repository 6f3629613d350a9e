#include "components/InstSyncToPTrig.h"

void CInstSyncToPTrig::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstSyncToPTrig::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
