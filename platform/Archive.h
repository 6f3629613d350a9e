// The class library's archive over a file: little-endian values and length-prefixed
// strings. Reading past the end of the data throws CArchiveException(endOfFile).
#pragma once
#include <windows.h>
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/String.h"

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(CFile* file, UINT mode) : m_pFile(file), m_nMode(mode) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_nMode == load; }
    bool IsStoring() const { return m_nMode == store; }
    CFile* GetFile() const { return m_pFile; }
    void Flush() { m_pFile->Flush(); }
    void Close() {}

    // Reads up to count bytes; returns what it got (no exception on a short read).
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // Reads exactly count bytes or throws the end-of-file archive exception.
    void ReadExact(void* buffer, UINT count);
    // Bytes between the position and the end of the data.
    ULONGLONG BytesLeft() const;

    CArchive& operator<<(BYTE v) { return Put(&v, 1); }
    CArchive& operator<<(char v) { return Put(&v, 1); }
    CArchive& operator<<(bool v) { BYTE b = v ? 1 : 0; return Put(&b, 1); }
    CArchive& operator<<(WORD v) { return Put(&v, 2); }
    CArchive& operator<<(short v) { return Put(&v, 2); }
    CArchive& operator<<(int v) { return Put(&v, 4); }
    CArchive& operator<<(unsigned int v) { return Put(&v, 4); }
    CArchive& operator<<(long v) { return Put(&v, 4); }
    CArchive& operator<<(unsigned long v) { return Put(&v, 4); }
    CArchive& operator<<(float v) { return Put(&v, 4); }
    CArchive& operator<<(double v) { return Put(&v, 8); }
    CArchive& operator<<(const CString& v) { WriteString(v); return *this; }
    CArchive& operator<<(const char* v) { WriteString(CString(v)); return *this; }

    CArchive& operator>>(BYTE& v) { return Get(&v, 1); }
    CArchive& operator>>(char& v) { return Get(&v, 1); }
    CArchive& operator>>(bool& v) { BYTE b; Get(&b, 1); v = b != 0; return *this; }
    CArchive& operator>>(WORD& v) { return Get(&v, 2); }
    CArchive& operator>>(short& v) { return Get(&v, 2); }
    CArchive& operator>>(int& v) { return Get(&v, 4); }
    CArchive& operator>>(unsigned int& v) { return Get(&v, 4); }
    CArchive& operator>>(long& v) { return Get(&v, 4); }
    CArchive& operator>>(unsigned long& v) { return Get(&v, 4); }
    CArchive& operator>>(float& v) { return Get(&v, 4); }
    CArchive& operator>>(double& v) { return Get(&v, 8); }
    CArchive& operator>>(CString& v) { v = ReadString(); return *this; }

    // The length-prefixed string: u8 n (< 255), FF + u16 n (< 65534), FF FFFF + u32 n.
    // On reading, FF FEFF marks UTF-16 text, which is converted to the ANSI code page.
    void WriteString(const CString& text);
    CString ReadString();

private:
    CArchive& Put(const void* data, UINT size) { Write(data, size); return *this; }
    CArchive& Get(void* data, UINT size) { ReadExact(data, size); return *this; }
    DWORD ReadLength(bool* isWideMark);
    CFile* m_pFile;
    UINT m_nMode;
};
