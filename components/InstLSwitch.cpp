#include "components/InstLSwitch.h"

#include "components/TypeRows.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {134, "LSwitchBoolean"},
    {146, "LSwitchFloat"},
    {235, "LSwitchString"},
};
const WORD kDefaultTypeId = 134;
}

WORD CInstLSwitch::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstLSwitch::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstLSwitch::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

CInstInput* CInstLSwitch::SelectedInput() { return GetInput(m_selected == 1 ? 1 : 0); }

void CInstLSwitch::TriggerId(CInst*, UINT stamp, int index)
{
    if (stamp == m_lastEventStamp)
        return;
    m_lastEventStamp = stamp;
    m_selected = BYTE(index);
    if (index == 0 || index == 1) {
        CInstInput* in = GetInput(index);
        m_latchedInt = in ? in->GetInt(stamp) : 0;
    }
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}

bool CInstLSwitch::GetBool(int)
{
    CInstInput* in = SelectedInput();
    return in && in->GetBool();
}

CString CInstLSwitch::GetString(int)
{
    CInstInput* in = SelectedInput();
    return in ? in->GetString() : CString();
}

float CInstLSwitch::GetFloat(UINT stamp, int)
{
    CInstInput* in = SelectedInput();
    return in ? in->GetFloat(stamp) : 0.0f;
}

int CInstLSwitch::GetInt(UINT, int) { return m_latchedInt; }
