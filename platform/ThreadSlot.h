// CThreadPointer: one pointer per thread, kept in a Win32 TLS slot. A read is one call of
// TlsGetValue, a few nanoseconds, where a C++ thread_local of this toolchain goes through
// emulated TLS and a lock on every access; for the paths that read it at every step. Should
// the process have no TLS slot left, it keeps the pointer in a thread_local instead. One
// object per pointed-to type (the fallback is per type), made on first use.
#pragma once
#include <windows.h>

template <typename T>
class CThreadPointer {
public:
    CThreadPointer() : m_index(TlsAlloc()) {}
    ~CThreadPointer()
    {
        if (m_index != TLS_OUT_OF_INDEXES)
            TlsFree(m_index);
    }
    CThreadPointer(const CThreadPointer&) = delete;
    CThreadPointer& operator=(const CThreadPointer&) = delete;

    T* Get() const
    {
        return m_index != TLS_OUT_OF_INDEXES ? static_cast<T*>(TlsGetValue(m_index)) : Fallback();
    }
    void Set(T* pointer) const
    {
        if (m_index != TLS_OUT_OF_INDEXES)
            TlsSetValue(m_index, pointer);
        else
            Fallback() = pointer;
    }

private:
    static T*& Fallback()
    {
        static thread_local T* pointer = nullptr;
        return pointer;
    }

    DWORD m_index;
};
