// The class library's growable arrays: object pointers, pointers, strings and words.
// Indices are ints; GetAt and operator[] on a bad index give a neutral element
// instead of reading outside the array.
#pragma once
#include <vector>
#include <windows.h>
#include "platform/Object.h"
#include "platform/String.h"

template <typename T>
class CArrayOf : public CObject {
public:
    int GetSize() const { return int(m_items.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    void SetSize(int size) { m_items.resize(size_t(size < 0 ? 0 : size)); }

    int Add(const T& item) { m_items.push_back(item); return GetSize() - 1; }
    T GetAt(int index) const { return InRange(index) ? m_items[size_t(index)] : T(); }
    T operator[](int index) const { return GetAt(index); }
    T& ElementAt(int index) { return m_items.at(size_t(index)); }
    void SetAt(int index, const T& item) { if (InRange(index)) m_items[size_t(index)] = item; }
    void SetAtGrow(int index, const T& item)
    {
        if (index < 0)
            return;
        if (index >= GetSize())
            m_items.resize(size_t(index) + 1);
        m_items[size_t(index)] = item;
    }
    void InsertAt(int index, const T& item, int count = 1)
    {
        if (index < 0 || count <= 0)
            return;
        if (index > GetSize())
            m_items.resize(size_t(index));
        m_items.insert(m_items.begin() + index, size_t(count), item);
    }
    void RemoveAt(int index, int count = 1)
    {
        if (!InRange(index) || count <= 0)
            return;
        int end = index + count > GetSize() ? GetSize() : index + count;
        m_items.erase(m_items.begin() + index, m_items.begin() + end);
    }
    void RemoveAll() { m_items.clear(); }
    void Append(const CArrayOf& other) { m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); }
    void Copy(const CArrayOf& other) { m_items = other.m_items; }

    // Range-for over the entries, for code that does not change the array while walking.
    typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_items.end(); }

protected:
    bool InRange(int index) const { return index >= 0 && index < GetSize(); }
    std::vector<T> m_items;
};

class CObArray : public CArrayOf<CObject*> {
public:
    const char* GetClassName() const override { return "CObArray"; }
};

// Deletes every object of an array that owns them, from index 0 upwards, and empties it.
inline void DeleteAllObjects(CObArray& list)
{
    for (int i = 0; i < list.GetSize(); ++i)
        delete list.GetAt(i);
    list.RemoveAll();
}

class CPtrArray : public CArrayOf<void*> {
public:
    const char* GetClassName() const override { return "CPtrArray"; }
};

class CWordArray : public CArrayOf<WORD> {
public:
    const char* GetClassName() const override { return "CWordArray"; }
};

class CDWordArray : public CArrayOf<DWORD> {
public:
    const char* GetClassName() const override { return "CDWordArray"; }
};

class CStringArray : public CArrayOf<CString> {
public:
    const char* GetClassName() const override { return "CStringArray"; }
};
