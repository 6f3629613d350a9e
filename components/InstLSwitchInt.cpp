#include "components/InstLSwitchInt.h"

void CInstLSwitchInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstLSwitchInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
