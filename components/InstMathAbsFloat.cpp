#include "components/InstMathAbsFloat.h"

#include <cmath>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstMathAbsFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathAbsFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstMathAbsFloat::Compute(float x) { return std::fabs(x); }

float CInstMathAbsFloat::GetFloat(UINT, int) { return m_result; }

void CInstMathAbsFloat::TriggerId(CInst* sender, UINT stamp, int)
{
    float result = Compute(GetInput(0) ? GetInput(0)->GetFloat(stamp) : 0.0f);
    if (result == m_result)
        return;
    m_result = result;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}

void CInstMathAbsFloat::InitValues()
{
    m_result = Compute(GetInput(0) ? GetInput(0)->GetFloat(TakePassStamp()) : 0.0f);
}
