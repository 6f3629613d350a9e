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
    if (bytes > 0 && bytes <= Room())
        m_writeIndex += bytes;
}

void CCodeBuffer::Flush(int offset, int bytes) const
{
    if (m_pCode)
        FlushInstructionCache(GetCurrentProcess(), m_pCode + offset, SIZE_T(bytes));
}
