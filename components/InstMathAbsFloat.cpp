/*
 * Takes the absolute value with std::fabs, so -2.5 gives 2.5 and -0.0 gives 0.0.
 */
#include "components/InstMathAbsFloat.h"

#include <cmath>

void CInstMathAbsFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathAbsFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstMathAbsFloat::Compute(float x) { return std::fabs(x); }
