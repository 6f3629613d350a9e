// CMmioWaveFile: reads a RIFF WAVE file through the Windows multimedia file functions, or,
// when no file of that name opens, a "WAVE" (then "WAV") resource of the same name copied
// into memory. It finds the format and data chunks and reads the data bytes, answering
// COM-style result codes. A file is outside input: every read stays inside its chunk and
// inside the file, and a read that ends early says so.
#pragma once
#include <memory>
#include <windows.h>
#include <mmsystem.h>

class CMmioWaveFile {
public:
    static constexpr DWORD kRead = 1;  // the only mode

    CMmioWaveFile();
    ~CMmioWaveFile();
    CMmioWaveFile(const CMmioWaveFile&) = delete;
    CMmioWaveFile& operator=(const CMmioWaveFile&) = delete;

    // Opens the named file (or resource) for reading and positions at the data. The format
    // argument is not used when reading. E_INVALIDARG without a name, E_FAIL when neither a
    // file nor a resource opens or the header is not a readable WAVE header.
    HRESULT Open(const char* name, const WAVEFORMATEX* format, DWORD flags);
    // Opens a copy of the bytes as a memory file, as the resource fallback does.
    HRESULT OpenMemory(const BYTE* bytes, DWORD size);
    // Back to the start of the "data" chunk, which may stand before or after "fmt ".
    // CO_E_NOTINITIALIZED without an open file.
    HRESULT ResetFile();
    // Copies at most `size` bytes of what is left of the data chunk. S_OK when every byte
    // asked for (after the clamp) arrived; E_FAIL when the file ended first, with the count
    // of the bytes really copied.
    HRESULT Read(BYTE* buffer, DWORD size, DWORD* bytesRead);
    // Size in bytes of the "data" chunk, as taken at open.
    DWORD GetSize() const { return m_dataSize; }
    // The format chunk, 18 bytes plus its extra bytes; null until read.
    const WAVEFORMATEX* Format() const { return reinterpret_cast<const WAVEFORMATEX*>(m_pFormat.get()); }
    void Close();

private:
    HRESULT OpenOpened(HMMIO file);
    HRESULT OpenResource(const char* name);
    HRESULT ReadHeader();
    HRESULT ReadFormat(const MMCKINFO& chunk);
    // Finds the sub-chunk with the id among the chunks of the parent, each header lying
    // wholly inside the parent; leaves the file at its data.
    HRESULT FindChunk(const MMCKINFO& parent, FOURCC id, MMCKINFO* found);

    std::unique_ptr<BYTE[]> m_pFormat;         // WAVEFORMATEX and its extra bytes
    HMMIO m_hFile = nullptr;
    MMCKINFO m_dataChunk = {};                 // cksize counts down as the data is read
    MMCKINFO m_riffChunk = {};
    DWORD m_dataSize = 0;
    MMIOINFO m_bufferInfo = {};
    DWORD m_flags = 0;
    std::unique_ptr<BYTE[]> m_pResourceCopy;  // the memory file's bytes; null for a disk file
};
