/*
 * Caches one computed result: events and loading recompute it through the subclass's
 * ComputeResult, and GetFloat only hands it out.
 */
#include "components/OneInputFloatMath.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

float COneInputFloatMath::ResultOfInput(UINT stamp)
{
    return ComputeResult(GetInput(0) ? GetInput(0)->GetFloat(stamp) : 0.0f);
}

float COneInputFloatMath::GetFloat(UINT, int) { return m_result; }

void COneInputFloatMath::TriggerId(CInst* sender, UINT stamp, int)
{
    float result = ResultOfInput(stamp);
    if (result == m_result)
        return;
    // Stored before firing, so that a receiver pulling GetFloat during the trigger already gets
    // the new result.
    m_result = result;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}

void COneInputFloatMath::InitValues() { m_result = ResultOfInput(TakePassStamp()); }
