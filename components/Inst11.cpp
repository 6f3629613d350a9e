/*
 * Relays events to output 0, storing the stamp first so that one looping back stops here.
 */
#include "components/Inst11.h"

#include "engine/InstOutput.h"

void CInst11::TriggerId(CInst*, UINT stamp, int)
{
    if (stamp == m_lastEventStamp)
        return;
    m_lastEventStamp = stamp;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}
