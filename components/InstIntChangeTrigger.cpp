#include "components/InstIntChangeTrigger.h"

void CInstIntChangeTrigger::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstIntChangeTrigger::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
