#include "components/InstConvIntToTrigger.h"

void CInstConvIntToTrigger::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvIntToTrigger::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
