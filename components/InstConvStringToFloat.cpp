#include "components/InstConvStringToFloat.h"

void CInstConvStringToFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvStringToFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
