#include "components/InstBSelString.h"

void CInstBSelString::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstBSelString::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
