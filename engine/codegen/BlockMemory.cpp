/*
 * Makes zeroed, 16-byte aligned memory and frees it when its reference count runs out.
 */
#include "engine/codegen/BlockMemory.h"

#include <cstdint>
#include <cstring>
#include <new>
#include "engine/codegen/DynCode.h"
#include "platform/Exceptions.h"

std::atomic<int> LiveBlockMemoryCount{0};

CBlockMemory::CBlockMemory(size_t bytes) : m_size(bytes)
{
    // 15 spare bytes so that the data can start on a 16-byte boundary.
    m_pSpace = new (std::nothrow) BYTE[bytes + 15];
    if (!m_pSpace)
        throw CMemoryException();
    // Rounds up to a multiple of 16: 0x1009 becomes 0x1010. m_pSpace keeps the address that
    // delete[] needs.
    m_pData = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(m_pSpace) + 15) & ~uintptr_t(15));
    std::memset(m_pData, 0, bytes);
    ++LiveBlockMemoryCount;
}

CBlockMemory::~CBlockMemory()
{
    delete[] m_pSpace;
    --LiveBlockMemoryCount;
}

void CBlockMemory::AddRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }

void CBlockMemory::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void KeepBlockMemory(CDynCode* unit, CBlockMemory* memory)
{
    if (unit && memory)
        unit->KeepMemory(memory);
}
