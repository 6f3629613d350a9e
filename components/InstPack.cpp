#include "components/InstPack.h"

void CInstPack::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPack::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
