#include "components/InstWrapFuncCosine.h"

void CInstWrapFuncCosine::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstWrapFuncCosine::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
