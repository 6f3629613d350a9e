#include "components/InstMathMinFloat.h"

void CInstMathMinFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathMinFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
