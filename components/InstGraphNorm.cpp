#include "components/InstGraphNorm.h"

void CInstGraphNorm::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGraphNorm::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
