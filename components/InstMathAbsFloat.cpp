#include "components/InstMathAbsFloat.h"

void CInstMathAbsFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathAbsFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
