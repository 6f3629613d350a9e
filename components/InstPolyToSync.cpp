#include "components/InstPolyToSync.h"

void CInstPolyToSync::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPolyToSync::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
