#include "components/InstMathSqrtFloat.h"

#include <cmath>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstMathSqrtFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathSqrtFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstMathSqrtFloat::Compute(float x) { return std::sqrt(x); }

float CInstMathSqrtFloat::GetFloat(UINT, int) { return m_result; }

void CInstMathSqrtFloat::TriggerId(CInst* sender, UINT stamp, int)
{
    float result = Compute(GetInput(0) ? GetInput(0)->GetFloat(stamp) : 0.0f);
    if (result == m_result)
        return;
    m_result = result;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}

void CInstMathSqrtFloat::InitValues()
{
    m_result = Compute(GetInput(0) ? GetInput(0)->GetFloat(TakePassStamp()) : 0.0f);
}
