#include "components/InstBSwitchPoly.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PortGuard.h"

namespace {
enum Input { kStream, kSwitch };
}

void CInstBSwitchPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstBSwitchPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

bool CInstBSwitchPoly::IsOn()
{
    if (m_nesting > kMaxPortNesting)
        return false;
    CInstInput* in = GetInput(kSwitch);
    return in && in->GetBool();
}

void CInstBSwitchPoly::BuildCodeRight(CDynCode* unit, int)
{
    CPortGuard guard(m_announcing);
    if (m_announcing > 1 || !IsOn())
        return;
    if (CInstOutput* out = GetOutput(0))
        out->BuildCodeRight(unit);
}

void CInstBSwitchPoly::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    CPortGuard guard(m_nesting);
    CInstInput* in = GetInput(kStream);
    // Switched off, the caller keeps the {0, 0} it set.
    if (in && IsOn())
        in->GetPointersLeft(unit, pCode, pData);
}

short CInstBSwitchPoly::GetSpeedLeft(UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    CInstInput* in = GetInput(kStream);
    return in && IsOn() ? in->GetSpeedLeft(stamp) : short(-1);
}
