#include "components/InstAnchorDot.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PortGuard.h"

void CInstAnchorDot::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAnchorDot::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstAnchorDot::BuildCodeRight(CDynCode* unit, int)
{
    CPortGuard guard(m_announcing);
    if (m_announcing > 1)
        return;
    if (CInstOutput* out = GetOutput(0))
        out->BuildCodeRight(unit);
}

void CInstAnchorDot::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    CPortGuard guard(m_nesting);
    CInstInput* in = m_nesting > kMaxPortNesting ? nullptr : GetInput(0);
    if (!in) {
        if (pCode)
            *pCode = 0;
        if (pData)
            *pData = 0;
        return;
    }
    in->GetPointersLeft(unit, pCode, pData);
}

short CInstAnchorDot::GetSpeedLeft(UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    CInstInput* in = m_nesting > kMaxPortNesting ? nullptr : GetInput(0);
    return in ? in->GetSpeedLeft(stamp) : short(-1);
}

float CInstAnchorDot::GetValueLeft(CDynCode* unit, UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    CInstInput* in = m_nesting > kMaxPortNesting ? nullptr : GetInput(0);
    return in ? in->GetValueLeft(unit, stamp) : 0.0f;
}
