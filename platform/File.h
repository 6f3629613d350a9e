// Files of the class library: a Win32 file, a growable memory file and a text file.
// Read returns the bytes it got; Write throws CFileException when it cannot write all.
#pragma once
#include <vector>
#include <windows.h>
#include "platform/Exceptions.h"
#include "platform/Object.h"
#include "platform/String.h"

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002,
        shareCompat = 0x0000, shareExclusive = 0x0010, shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030, shareDenyNone = 0x0040,
        modeNoTruncate = 0x0100, modeCreate = 0x1000,
        typeText = 0x4000, typeBinary = 0x8000
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() override;
    const char* GetClassName() const override { return "CFile"; }

    virtual bool Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush();
    virtual void Close();
    ULONGLONG SeekToBegin() { return Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    const CString& GetFilePath() const { return m_strFileName; }

protected:
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString m_strFileName;
};

// A file in memory that grows in steps of m_nGrowBytes.
class CMemFile : public CFile {
public:
    explicit CMemFile(UINT growBytes = 1024);
    // A memory file over a copy of the given bytes, positioned at 0.
    CMemFile(const void* data, UINT size, UINT growBytes = 1024);
    const char* GetClassName() const override { return "CMemFile"; }

    bool Open(const char*, UINT, CFileException* = nullptr) override { return false; }
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    ULONGLONG GetPosition() const override { return m_nPosition; }
    void SetLength(ULONGLONG length) override;
    void Flush() override {}
    void Close() override;
    const BYTE* GetData() const { return m_buffer.data(); }

private:
    void Reserve(size_t size);
    UINT m_nGrowBytes;
    std::vector<BYTE> m_buffer;
    size_t m_nFileSize = 0;
    size_t m_nPosition = 0;
};

// A text file: WriteString turns "\n" into "\r\n"; ReadString drops the line end.
class CStdioFile : public CFile {
public:
    const char* GetClassName() const override { return "CStdioFile"; }
    void WriteString(const char* text);
    bool ReadString(CString& line);
};
