// Memory that a component makes and its compiled blocks point at (sample arrays, buffers).
// It is counted: the component holds one reference and every unit whose blocks read it
// holds one (CDynCode::KeepMemory), so it goes with the last of them, and a component
// deleted while its units play never frees what their routines still read. Nothing on the
// audio path touches the count.
#pragma once
#include <atomic>
#include <cstddef>
#include <windows.h>

class CDynCode;

// Counted memory alive in the process, so that tests can see that each one went.
extern std::atomic<int> LiveBlockMemoryCount;

class CBlockMemory {
public:
    // bytes zeroed bytes from a 16-byte boundary, held by one reference (the caller's). A
    // failed allocation raises the class library's memory exception.
    explicit CBlockMemory(size_t bytes);
    CBlockMemory(const CBlockMemory&) = delete;
    CBlockMemory& operator=(const CBlockMemory&) = delete;

    void AddRef();
    // Frees the memory when the last reference goes.
    void Release();
    void* Data() const { return m_pData; }
    size_t Size() const { return m_size; }

private:
    ~CBlockMemory();
    BYTE* m_pSpace;
    void* m_pData;
    size_t m_size;
    std::atomic<LONG> m_refs{1};
};

// A component's own reference to its block memory: made with the memory, let go when the
// component goes.
template <typename T>
class CBlockMemoryOf {
public:
    explicit CBlockMemoryOf(size_t count) : m_pMemory(new CBlockMemory(count * sizeof(T))) {}
    ~CBlockMemoryOf() { m_pMemory->Release(); }
    CBlockMemoryOf(const CBlockMemoryOf&) = delete;
    CBlockMemoryOf& operator=(const CBlockMemoryOf&) = delete;

    T* get() const { return static_cast<T*>(m_pMemory->Data()); }
    size_t size() const { return m_pMemory->Size() / sizeof(T); }
    // A block of the unit reads the memory from now on: the unit keeps it until it goes.
    void KeepFor(CDynCode* unit) const;

private:
    CBlockMemory* m_pMemory;
};

// The unit takes a reference (CDynCode::KeepMemory); for CBlockMemoryOf::KeepFor.
void KeepBlockMemory(CDynCode* unit, CBlockMemory* memory);

template <typename T>
void CBlockMemoryOf<T>::KeepFor(CDynCode* unit) const
{
    KeepBlockMemory(unit, m_pMemory);
}
