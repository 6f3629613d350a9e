#include "components/InstTestImp.h"

void CInstTestImp::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstTestImp::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
