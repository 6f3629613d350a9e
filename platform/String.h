// Reference-counted byte string (ANSI code page), as the class library's CString:
// copies share one buffer until one of them is changed.
#pragma once
#include <cstddef>
#include <cstdarg>
#include <string>
#include <windows.h>

// Lets text be handled as a value and still pass for a C string. An object is just the pointer
// m_data, and since copies may share what it points to, a change has to be made on a buffer of its
// own. The inline operators hold no logic: reading goes through GetString and GetAt, equality and
// order through Compare. Direct writing has a fixed order, GetBuffer first, then ReleaseBuffer
// before the string is used again.
class CString {
public:
    CString();
    CString(const char* text);
    CString(const char* text, int length);
    CString(char ch, int repeat = 1);
    CString(const CString& other);
    // Being noexcept lets std::vector move its strings when it grows; otherwise it would copy
    // them.
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* text);
    CString& operator=(char ch);

    int GetLength() const;
    bool IsEmpty() const { return GetLength() == 0; }
    void Empty();
    const char* GetString() const;
    // Lets a CString go straight into calls such as SetWindowTextA. Do not keep the pointer past a
    // change to the string or its end. Variable arguments get no such conversion, so a %s in
    // Format needs GetString().
    operator const char*() const { return GetString(); }
    char GetAt(int index) const;
    // Returns a copy of the byte, so s[0] = 'x' does not compile; writing goes through SetAt.
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch);

    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);

    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    friend bool operator==(const CString& a, const CString& b) { return a.Compare(b.GetString()) == 0; }
    // Without this overload a == "x" would be ambiguous: the literal could become a CString, or a
    // could become a pointer.
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b.GetString()) < 0; }

    // As printf in the C locale, whatever locale the host has set (numbers keep '.').
    void Format(const char* format, ...);
    void FormatV(const char* format, va_list args);
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim();
    CString& TrimLeft(char ch);
    CString& TrimRight(char ch);
    CString& MakeUpper();
    CString& MakeLower();
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int Replace(const char* oldText, const char* newText);
    int Replace(char oldCh, char newCh);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    // Direct writing into the buffer, as the class library allows.
    char* GetBuffer(int minLength);
    // With -1 the length is found from the terminating zero, so a caller that wrote none passes
    // the count.
    void ReleaseBuffer(int newLength = -1);

    // UTF-16 conversions through the system's ANSI code page.
    static CString FromWide(const wchar_t* text, int length = -1);
    std::wstring ToWide() const;

private:
    struct Data;
    Data* m_data;
    void Assign(const char* text, int length);
    void MakeUnique();
    static Data* Allocate(int length);
    static void Release(Data* data);
    static Data* EmptyData();
};
