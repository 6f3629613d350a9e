// An executable code buffer of fixed size: readable, writable and executable memory
// into which the section ends write their routines, shared by every instance of a kind.
// The write index starts at 0 and only grows.
#pragma once
#include <windows.h>

constexpr int kCodeBufferBytes = 5000;

class CCodeBuffer {
public:
    CCodeBuffer();
    CCodeBuffer(const CCodeBuffer&) = delete;
    CCodeBuffer& operator=(const CCodeBuffer&) = delete;
    ~CCodeBuffer();

    BYTE* Data() const { return m_pCode; }
    int Size() const { return m_pCode ? kCodeBufferBytes : 0; }
    int WriteIndex() const { return m_writeIndex; }
    int Room() const { return Size() - m_writeIndex; }
    // Moves the write index forward, never back and never past the end.
    void Advance(int bytes);
    // Makes written code visible to the processor's instruction fetch.
    void Flush(int offset, int bytes) const;

private:
    BYTE* m_pCode;
    int m_writeIndex = 0;
};
