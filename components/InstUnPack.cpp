#include "components/InstUnPack.h"

void CInstUnPack::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstUnPack::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
