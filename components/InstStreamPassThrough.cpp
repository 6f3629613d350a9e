/*
 * Forwards announcements from input 0 to output 0, and closure and speed requests the other way,
 * with a guard counter for each direction to end cycles.
 */
#include "components/InstStreamPassThrough.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PortGuard.h"

CInstInput* CInstStreamPassThrough::PassingInput()
{
    CInstInput* in = GetInput(0);
    return in && m_nesting <= kMaxPortNesting && IsOn() ? in : nullptr;
}

void CInstStreamPassThrough::BuildCodeRight(CDynCode* unit, int)
{
    // The guard counts this call too: 1 is the first entry, 2 means the announcement has come
    // back.
    CPortGuard guard(m_announcing);
    if (m_announcing > 1 || !IsOn())
        return;
    if (CInstOutput* out = GetOutput(0))
        out->BuildCodeRight(unit);
}

void CInstStreamPassThrough::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    CPortGuard guard(m_nesting);
    CInstInput* in = PassingInput();
    if (!in) {
        if (pCode)
            *pCode = 0;
        if (pData)
            *pData = 0;
        return;
    }
    in->GetPointersLeft(unit, pCode, pData);
}

short CInstStreamPassThrough::GetSpeedLeft(UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    CInstInput* in = PassingInput();
    return in ? in->GetSpeedLeft(stamp) : short(-1);
}
