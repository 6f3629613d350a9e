#include "components/InstMathOneOverXFloat.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstMathOneOverXFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathOneOverXFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstMathOneOverXFloat::Compute(float x) { return 1.0f / x; }

float CInstMathOneOverXFloat::GetFloat(UINT, int) { return m_result; }

void CInstMathOneOverXFloat::TriggerId(CInst* sender, UINT stamp, int)
{
    float result = Compute(GetInput(0) ? GetInput(0)->GetFloat(stamp) : 0.0f);
    if (result == m_result)
        return;
    m_result = result;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}

void CInstMathOneOverXFloat::InitValues()
{
    m_result = Compute(GetInput(0) ? GetInput(0)->GetFloat(TakePassStamp()) : 0.0f);
}
