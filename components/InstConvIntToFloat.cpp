#include "components/InstConvIntToFloat.h"

void CInstConvIntToFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvIntToFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
