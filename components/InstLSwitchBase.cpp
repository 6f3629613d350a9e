/*
 * Keeps the index of the selected input in m_selected and sends requests there. The selection is
 * stored before OnSelected and the firing of output 0, so both already see the new input.
 */
#include "components/InstLSwitchBase.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"

CInstInput* CInstLSwitchBase::SelectedInput() { return GetInput(m_selected == 1 ? 1 : 0); }

void CInstLSwitchBase::TriggerId(CInst*, UINT stamp, int index)
{
    // The first event of a stamp wins, whichever input it reaches; an event that loops back with
    // that stamp ends here.
    if (stamp == m_lastEventStamp)
        return;
    m_lastEventStamp = stamp;
    m_selected = BYTE(index);
    OnSelected(index, stamp);
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}

bool CInstLSwitchBase::GetBool(int)
{
    CInstInput* in = SelectedInput();
    return in && in->GetBool();
}

CString CInstLSwitchBase::GetString(int)
{
    CInstInput* in = SelectedInput();
    return in ? in->GetString() : CString();
}

float CInstLSwitchBase::GetFloat(UINT stamp, int)
{
    CInstInput* in = SelectedInput();
    return in ? in->GetFloat(stamp) : 0.0f;
}
