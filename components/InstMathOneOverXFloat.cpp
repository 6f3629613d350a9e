/*
 * Returns 1 / x: 4 gives 0.25, and zero gives an infinity of the zero's sign.
 */
#include "components/InstMathOneOverXFloat.h"

void CInstMathOneOverXFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathOneOverXFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstMathOneOverXFloat::Compute(float x) { return 1.0f / x; }
