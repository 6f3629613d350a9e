#include "components/InstLSwitchInt.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"

void CInstLSwitchInt::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstLSwitchInt::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

CInstInput* CInstLSwitchInt::SelectedInput() { return GetInput(m_selected == 1 ? 1 : 0); }

void CInstLSwitchInt::TriggerId(CInst*, UINT stamp, int index)
{
    if (stamp == m_lastEventStamp)
        return;
    m_lastEventStamp = stamp;
    m_selected = BYTE(index);
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}

int CInstLSwitchInt::GetInt(UINT stamp, int)
{
    CInstInput* in = SelectedInput();
    return in ? in->GetInt(stamp) : 0;
}

bool CInstLSwitchInt::GetBool(int)
{
    CInstInput* in = SelectedInput();
    return in && in->GetBool();
}

CString CInstLSwitchInt::GetString(int)
{
    CInstInput* in = SelectedInput();
    return in ? in->GetString() : CString();
}

float CInstLSwitchInt::GetFloat(UINT stamp, int)
{
    CInstInput* in = SelectedInput();
    return in ? in->GetFloat(stamp) : 0.0f;
}
