/*
 * Leaves the root to std::sqrt: 9 gives 3, and a value below zero gives NaN.
 */
#include "components/InstMathSqrtFloat.h"

#include <cmath>

void CInstMathSqrtFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathSqrtFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstMathSqrtFloat::Compute(float x) { return std::sqrt(x); }
