#include "components/InstMathDivFloat.h"

void CInstMathDivFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathDivFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
