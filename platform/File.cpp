/*
 * Implements byte files over a Win32 handle and over a growing memory buffer, and a text layer
 * that converts line ends. The memory file overrides the virtual operations, so code holding a
 * CFile reference can use either kind. Reads, writes and seeks share one position. Their failures
 * are thrown as CFileException, while Open reports through its result and the optional error
 * object, and the length and position queries answer 0.
 */
#include "platform/File.h"

#include <cstring>
#include <limits>

CString CFileException::GetErrorMessage() const
{
    CString text;
    text.Format("File error %d on \"%s\".", int(m_cause), m_strFileName.GetString());
    return text;
}

CString CArchiveException::GetErrorMessage() const
{
    if (m_cause == endOfFile)
        return "Attempted to access an unnamed file past its end.";
    CString text;
    text.Format("Archive error %d.", int(m_cause));
    return text;
}

CFile::~CFile()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
}

bool CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    // The old file is let go first, so a failed Open leaves the object closed with an empty path.
    Close();
    DWORD access = 0;
    // The flags pack separate fields: bits 0-1 choose the access, bits 4-6 the sharing. For
    // example, 0x1021 is modeCreate, shareDenyWrite and modeWrite, giving GENERIC_WRITE,
    // FILE_SHARE_READ and CREATE_ALWAYS.
    switch (openFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    default: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD share = 0;
    switch (openFlags & 0x70) {
    // The flags name what others are denied, Win32 what they are allowed, so denying writes means
    // sharing reads.
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;
    }
    DWORD creation = OPEN_EXISTING;
    if (openFlags & modeCreate)
        creation = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    HANDLE handle = CreateFileA(fileName, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (error) {
            // GetLastError is read before the file name is copied, as later calls could overwrite
            // it. A missing directory has another error code and becomes genericException.
            error->m_cause = GetLastError() == ERROR_FILE_NOT_FOUND ? CFileException::fileNotFound
                                                                   : CFileException::genericException;
            error->m_strFileName = fileName;
        }
        return false;
    }
    m_hFile = handle;
    m_strFileName = fileName;
    return true;
}

UINT CFile::Read(void* buffer, UINT count)
{
    DWORD got = 0;
    if (m_hFile == INVALID_HANDLE_VALUE || count == 0)
        return 0;
    // Reaching the end of the file is no failure: ReadFile succeeds with fewer bytes, or none, and
    // the caller sees the short count.
    if (!ReadFile(m_hFile, buffer, count, &got, nullptr))
        throw CFileException(CFileException::hardIO, m_strFileName);
    return got;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    DWORD put = 0;
    if (m_hFile == INVALID_HANDLE_VALUE || !WriteFile(m_hFile, buffer, count, &put, nullptr) || put != count)
        throw CFileException(CFileException::diskFull, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    LARGE_INTEGER distance, result;
    distance.QuadPart = offset;
    DWORD method = from == begin ? FILE_BEGIN : from == current ? FILE_CURRENT : FILE_END;
    if (m_hFile == INVALID_HANDLE_VALUE || !SetFilePointerEx(m_hFile, distance, &result, method))
        throw CFileException(CFileException::badSeek, m_strFileName);
    return ULONGLONG(result.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (m_hFile == INVALID_HANDLE_VALUE || !GetFileSizeEx(m_hFile, &size))
        return 0;
    return ULONGLONG(size.QuadPart);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero, result;
    zero.QuadPart = 0;
    if (m_hFile == INVALID_HANDLE_VALUE || !SetFilePointerEx(m_hFile, zero, &result, FILE_CURRENT))
        return 0;
    return ULONGLONG(result.QuadPart);
}

void CFile::SetLength(ULONGLONG length)
{
    // SetEndOfFile cuts or extends at the current position, so the seek must come first; it also
    // throws on a closed file. The position stays at the new end.
    Seek(LONGLONG(length), begin);
    if (!SetEndOfFile(m_hFile))
        throw CFileException(CFileException::hardIO, m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        FlushFileBuffers(m_hFile);
}

void CFile::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_strFileName.Empty();
}

// A step of 0 would make Reserve divide by zero, so it becomes 1024.
CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes ? growBytes : 1024) {}

CMemFile::CMemFile(const void* data, UINT size, UINT growBytes) : CMemFile(growBytes)
{
    Write(data, size);
    m_nPosition = 0;
}

void CMemFile::Reserve(size_t size)
{
    if (size <= m_buffer.size())
        return;
    // Rounds up to whole steps: 1025 bytes with a step of 1024 give 2 steps, 2048 bytes. Growing
    // may move the buffer, so a pointer from GetData does not outlast it.
    size_t steps = (size + m_nGrowBytes - 1) / m_nGrowBytes;
    m_buffer.resize(steps * m_nGrowBytes);
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // Seek may leave the position past the end; without this test the unsigned subtraction below
    // would wrap.
    if (m_nPosition >= m_nFileSize)
        return 0;
    size_t left = m_nFileSize - m_nPosition;
    size_t take = count < left ? count : left;
    std::memcpy(buffer, m_buffer.data() + m_nPosition, take);
    m_nPosition += take;
    return UINT(take);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    Reserve(m_nPosition + count);
    std::memcpy(m_buffer.data() + m_nPosition, buffer, count);
    m_nPosition += count;
    // Overwriting inside the file keeps its size: in a 10-byte file, 4 bytes written at 2 leave
    // 10, at 8 they make it 12.
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = from == begin ? 0 : from == current ? LONGLONG(m_nPosition) : LONGLONG(m_nFileSize);
    LONGLONG target = base + offset;
    if (target < 0)
        throw CFileException(CFileException::badSeek);
    m_nPosition = size_t(target);
    return ULONGLONG(target);
}

void CMemFile::SetLength(ULONGLONG length)
{
    Reserve(size_t(length));
    m_nFileSize = size_t(length);
    // Unlike CFile::SetLength, this moves the position only when it would lie past the new end.
    if (m_nPosition > m_nFileSize)
        m_nPosition = m_nFileSize;
}

void CMemFile::Close()
{
    m_buffer.clear();
    m_nFileSize = 0;
    m_nPosition = 0;
}

void CStdioFile::WriteString(const char* text)
{
    CString converted;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            converted += '\r';
        converted += *p;
    }
    Write(converted.GetString(), UINT(converted.GetLength()));
}

bool CStdioFile::ReadString(CString& line)
{
    line.Empty();
    char ch;
    // Tells an empty line from the end of the file: "\n" answers true with an empty line, and a
    // last line without a line end is still returned before the next call answers false.
    bool any = false;
    while (Read(&ch, 1) == 1) {
        any = true;
        if (ch == '\n')
            break;
        if (ch != '\r')
            line += ch;
    }
    return any;
}
