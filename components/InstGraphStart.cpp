#include "components/InstGraphStart.h"

void CInstGraphStart::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGraphStart::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
