#include "components/InstMathSqrtFloat.h"

void CInstMathSqrtFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathSqrtFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
