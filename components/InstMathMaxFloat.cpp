#include "components/InstMathMaxFloat.h"

void CInstMathMaxFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathMaxFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
