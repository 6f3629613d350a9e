#include "engine/codegen/LaneRecords.h"

#include <cstdint>

CLaneBuffer::~CLaneBuffer()
{
    delete[] static_cast<BYTE*>(m_pBuffer);
}

void* CLaneBuffer::AllocateRows(int rows)
{
    // 15 spare bytes so that the first row can start on a 16-byte boundary.
    return new BYTE[size_t(rows < 0 ? 0 : rows) * 16 + 15];
}

DWORD* CLaneBuffer::Rows() const
{
    uintptr_t at = (reinterpret_cast<uintptr_t>(m_pBuffer) + 15) & ~uintptr_t(15);
    return reinterpret_cast<DWORD*>(at);
}

void CLaneBuffer::ClearLane(short lane)
{
    if (!m_pBuffer || lane < 0 || lane > 3)
        return;
    DWORD* row = Rows();
    for (int r = 0; r < m_nRows; ++r, row += 4)
        row[lane] = 0;
}
