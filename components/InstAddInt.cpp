#include "components/InstAddInt.h"

void CInstAddInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAddInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
