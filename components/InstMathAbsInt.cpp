#include "components/InstMathAbsInt.h"

void CInstMathAbsInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathAbsInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
