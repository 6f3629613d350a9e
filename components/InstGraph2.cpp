#include "components/InstGraph2.h"

void CInstGraph2::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGraph2::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
