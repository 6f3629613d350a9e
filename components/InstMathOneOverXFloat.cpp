#include "components/InstMathOneOverXFloat.h"

void CInstMathOneOverXFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathOneOverXFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
