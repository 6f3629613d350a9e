#include "components/InstPBend.h"

void CInstPBend::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPBend::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
