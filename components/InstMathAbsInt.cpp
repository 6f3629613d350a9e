/*
 * Keeps the absolute value of input 0 as state: InitValues fills it after load, TriggerId
 * refreshes it, and GetInt hands it out without pulling the input.
 */
#include "components/InstMathAbsInt.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstMathAbsInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMathAbsInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

// Negating as unsigned avoids signed overflow: -5 gives 5, while -2147483648 wraps back to itself.
int CInstMathAbsInt::Compute(int x) { return x < 0 ? int(0u - UINT(x)) : x; }

int CInstMathAbsInt::GetInt(UINT, int) { return m_result; }

void CInstMathAbsInt::TriggerId(CInst* sender, UINT stamp, int)
{
    int result = Compute(GetInput(0) ? GetInput(0)->GetInt(stamp) : 0);
    if (result == m_result)
        return;
    m_result = result;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}

void CInstMathAbsInt::InitValues()
{
    m_result = Compute(GetInput(0) ? GetInput(0)->GetInt(TakePassStamp()) : 0);
}
