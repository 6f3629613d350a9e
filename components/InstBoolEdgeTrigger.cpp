/*
 * Turns a boolean level into edge events by comparing each reading with m_lastBool, which
 * InitValues primes.
 */
#include "components/InstBoolEdgeTrigger.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"

// The one input is read whatever index the event names.
bool CInstBoolEdgeTrigger::ReadInput() { return GetInput(0) && GetInput(0)->GetBool(); }

void CInstBoolEdgeTrigger::TriggerId(CInst* sender, UINT stamp, int)
{
    const bool value = ReadInput();
    if (value == m_lastBool)
        return;
    // Stored before firing, so an event that returns here during the trigger finds no change.
    m_lastBool = value;
    if (value == FiresOn())
        if (CInstOutput* out = GetOutput(0))
            out->TriggerId(sender, stamp);
}

void CInstBoolEdgeTrigger::InitValues() { m_lastBool = ReadInput(); }
