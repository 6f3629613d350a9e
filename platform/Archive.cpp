#include "platform/Archive.h"

#include <vector>

UINT CArchive::Read(void* buffer, UINT count)
{
    return m_pFile->Read(buffer, count);
}

void CArchive::Write(const void* buffer, UINT count)
{
    if (!IsStoring())
        throw CArchiveException(CArchiveException::readOnly);
    m_pFile->Write(buffer, count);
}

void CArchive::ReadExact(void* buffer, UINT count)
{
    if (!IsLoading())
        throw CArchiveException(CArchiveException::writeOnly);
    if (m_pFile->Read(buffer, count) != count)
        throw CArchiveException(CArchiveException::endOfFile);
}

ULONGLONG CArchive::BytesLeft() const
{
    ULONGLONG length = m_pFile->GetLength();
    ULONGLONG position = m_pFile->GetPosition();
    return position < length ? length - position : 0;
}

void CArchive::WriteString(const CString& text)
{
    DWORD n = DWORD(text.GetLength());
    if (n < 255) {
        *this << BYTE(n);
    } else if (n < 65534) {
        *this << BYTE(0xFF) << WORD(n);
    } else {
        *this << BYTE(0xFF) << WORD(0xFFFF) << n;
    }
    Write(text.GetString(), n);
}

// One length in the three prefix forms. A u16 of 0xFFFE is the UTF-16 mark, reported
// through isWideMark; a u32 length of the same value is just a length.
DWORD CArchive::ReadLength(bool* isWideMark)
{
    BYTE first;
    *this >> first;
    if (first < 0xFF)
        return first;
    WORD word;
    *this >> word;
    if (word == 0xFFFE && isWideMark) {
        *isWideMark = true;
        return 0;
    }
    if (word == 0xFFFF) {
        DWORD length;
        *this >> length;
        return length;
    }
    return word;
}

CString CArchive::ReadString()
{
    bool wide = false;
    DWORD n = ReadLength(&wide);
    if (wide)
        n = ReadLength(nullptr);
    if (n == 0)
        return CString();
    // A length beyond the data cannot be real: refuse it before allocating.
    ULONGLONG bytes = wide ? ULONGLONG(n) * 2 : n;
    if (bytes > BytesLeft())
        throw CArchiveException(CArchiveException::endOfFile);
    if (wide) {
        std::vector<wchar_t> units(n);
        ReadExact(units.data(), UINT(bytes));
        return CString::FromWide(units.data(), int(n));
    }
    CString text;
    char* buffer = text.GetBuffer(int(n));
    ReadExact(buffer, n);
    text.ReleaseBuffer(int(n));
    return text;
}
