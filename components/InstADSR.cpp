#include "components/InstADSR.h"

void CInstADSR::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstADSR::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
