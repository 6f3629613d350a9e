#include "components/InstBoolRiseTrigger.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"

void CInstBoolRiseTrigger::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstBoolRiseTrigger::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstBoolRiseTrigger::TriggerId(CInst* sender, UINT stamp, int)
{
    // The one input is read whatever index the event names.
    const bool value = GetInput(0) && GetInput(0)->GetBool();
    if (value == m_lastBool)
        return;
    m_lastBool = value;
    if (value)
        if (CInstOutput* out = GetOutput(0))
            out->TriggerId(sender, stamp);
}

void CInstBoolRiseTrigger::InitValues() { m_lastBool = GetInput(0) && GetInput(0)->GetBool(); }
