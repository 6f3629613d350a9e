#include "components/InstPTrigToPoly.h"

void CInstPTrigToPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPTrigToPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
