/*
 * Keeps the last quotient of input 0 by input 1; events recompute it, and GetFloat only reads it.
 */
#include "components/InstMathDivFloat.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstMathDivFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathDivFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstMathDivFloat::GetFloat(UINT, int) { return m_result; }

void CInstMathDivFloat::TriggerId(CInst*, UINT, int)
{
    float a = GetInput(0) ? GetInput(0)->GetFloat(TakePassStamp()) : 0.0f;
    float b = GetInput(1) ? GetInput(1)->GetFloat(TakePassStamp()) : 0.0f;
    // An absent input 1 reads as 0 and so ends here too; -0.0 also compares equal to zero.
    if (b == 0.0f)
        return;
    m_result = a / b;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, TakePassStamp());
}
