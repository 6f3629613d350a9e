/*
 * Allocates fixed-size pages of executable memory and finds a buffer with room for new code.
 */
#include "engine/codegen/CodeBuffer.h"

CCodeBuffer::CCodeBuffer()
    : m_pCode(static_cast<BYTE*>(VirtualAlloc(nullptr, kCodeBufferBytes, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE)))
{
}

CCodeBuffer::~CCodeBuffer()
{
    if (m_pCode)
        VirtualFree(m_pCode, 0, MEM_RELEASE);
}

void CCodeBuffer::Advance(int bytes)
{
    // A count that is not positive or exceeds the room leaves the index unchanged.
    if (bytes > 0 && bytes <= Room())
        m_writeIndex += bytes;
}

void CCodeBuffer::Flush(int offset, int bytes) const
{
    if (m_pCode)
        FlushInstructionCache(GetCurrentProcess(), m_pCode + offset, SIZE_T(bytes));
}

CCodeBufferList::CCodeBufferList()
{
    m_buffers.emplace_back(new CCodeBuffer);
}

CCodeBuffer* CCodeBufferList::RoomFor(int bytes)
{
    if (bytes < 0 || bytes > kCodeBufferBytes)
        return nullptr;
    if (bytes <= Last().Room())
        return &Last();
    std::unique_ptr<CCodeBuffer> next(new CCodeBuffer);
    // A buffer without memory is not added, so the last buffer stays in use for smaller requests.
    if (!next->Data())
        return nullptr;
    m_buffers.push_back(std::move(next));
    return &Last();
}
