// An executable code buffer of fixed size: readable, writable and executable memory
// into which the section ends write their routines. The write index starts at 0 and
// only grows. One kind of section end shares a list of them across the process.
#pragma once
#include <windows.h>
#include <memory>
#include <vector>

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

// The buffers of one kind of section end: the first is made with the list, a further one
// when a routine does not fit into the rest of the last. None is freed before the list
// goes, since the routines in them may be called until then. Callers hold EngineMutex.
class CCodeBufferList {
public:
    CCodeBufferList();
    CCodeBufferList(const CCodeBufferList&) = delete;
    CCodeBufferList& operator=(const CCodeBufferList&) = delete;

    int GetSize() const { return int(m_buffers.size()); }
    CCodeBuffer& GetAt(int index) const { return *m_buffers[size_t(index)]; }
    CCodeBuffer& Last() const { return *m_buffers.back(); }
    // The buffer that takes a routine of the given length: the last when it has the room,
    // else a new one; null when the length exceeds a buffer or no memory could be made
    // executable.
    CCodeBuffer* RoomFor(int bytes);

private:
    std::vector<std::unique_ptr<CCodeBuffer>> m_buffers;
};
