#include "components/InstGraphSection.h"

void CInstGraphSection::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGraphSection::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
