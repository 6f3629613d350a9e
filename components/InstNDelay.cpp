#include "components/InstNDelay.h"

void CInstNDelay::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstNDelay::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
