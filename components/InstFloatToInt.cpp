#include "components/InstFloatToInt.h"

void CInstFloatToInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstFloatToInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
