/*
 * Hands out closures of two assembly routines over one block inside the component, so a test
 * writes the row through SetRow and reads call count and stamp from the memory the routine works
 * on.
 */
#include "tests/components/StreamProbe.h"

#include <cstdint>
#include <cstring>

DWORD* CStreamProbe::Block() const
{
    // Rounds up to a 16-byte boundary: 0x1004 gives 0x1010. Losing 15 of 48 bytes still leaves the
    // 32 needed.
    uintptr_t at = (reinterpret_cast<uintptr_t>(m_space) + 15) & ~uintptr_t(15);
    return reinterpret_cast<DWORD*>(at);
}

void CStreamProbe::SetRow(std::array<float, 4> row)
{
    std::memcpy(Block() + 4, row.data(), sizeof(float) * 4);
}

short CStreamProbe::GetSpeedLeft(UINT, int) { return m_speed; }

void CStreamProbe::GetPointersLeft(CDynCode*, DWORD* pCode, DWORD* pData, int)
{
    ++m_pointerRequests;
    if (m_bX87) {
        GetPointers2Left(nullptr, pCode, pData, 0);
        return;
    }
    if (pCode)
        *pCode = m_bHandsOutCode ? Code() : 0;
    if (pData)
        *pData = m_bHandsOutCode ? Data() : 0;
}

float CStreamProbe::GetValueLeft(CDynCode*, UINT, int) { return m_value; }

void CStreamProbe::GetPointers2Left(CDynCode*, DWORD* pCode, DWORD* pData, int)
{
    if (pCode)
        *pCode = m_bHandsOutCode ? DWORD(reinterpret_cast<UINT_PTR>(&StreamProbeX87Tick)) : 0;
    if (pData)
        *pData = m_bHandsOutCode ? Data() : 0;
}
