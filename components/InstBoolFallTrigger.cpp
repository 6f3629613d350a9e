#include "components/InstBoolFallTrigger.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"

void CInstBoolFallTrigger::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstBoolFallTrigger::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstBoolFallTrigger::TriggerId(CInst* sender, UINT stamp, int)
{
    // The one input is read whatever index the event names.
    const bool value = GetInput(0) && GetInput(0)->GetBool();
    if (value == m_lastBool)
        return;
    m_lastBool = value;
    if (!value)
        if (CInstOutput* out = GetOutput(0))
            out->TriggerId(sender, stamp);
}

void CInstBoolFallTrigger::InitValues() { m_lastBool = GetInput(0) && GetInput(0)->GetBool(); }
