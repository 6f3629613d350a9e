/*
 * Lets an event through to output 0 only when input 0's integer differs from m_lastInt; an
 * unlinked input counts as 0.
 */
#include "components/InstIntChangeTrigger.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstIntChangeTrigger::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstIntChangeTrigger::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstIntChangeTrigger::TriggerId(CInst* sender, UINT stamp, int)
{
    const int value = GetInput(0) ? GetInput(0)->GetInt(stamp) : 0;
    if (value == m_lastInt)
        return;
    // Stored before firing, so an event that loops back with the same value stops at the test
    // above.
    m_lastInt = value;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}

void CInstIntChangeTrigger::InitValues() { m_lastInt = GetInput(0) ? GetInput(0)->GetInt(TakePassStamp()) : 0; }
