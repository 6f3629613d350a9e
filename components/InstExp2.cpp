#include "components/InstExp2.h"

void CInstExp2::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstExp2::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
