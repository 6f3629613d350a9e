/*
 * Opens wave data from a disk file, a resource or a block of memory and hands out its sample bytes
 * piece by piece. All three ways meet in OpenOpened, which reads the RIFF header and the format,
 * then uses ResetFile to stand at the data chunk. Read copies straight out of the multimedia
 * library's buffer and counts the remaining bytes down in m_dataChunk.cksize, which ResetFile
 * restores. A failed header read closes the file and drops the format, so no half-open state is
 * left. Reading needs a successful open first.
 */
#include "components/io/MmioWaveFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

const FOURCC kWaveForm = mmioFOURCC('W', 'A', 'V', 'E');
const FOURCC kFormatId = mmioFOURCC('f', 'm', 't', ' ');
const FOURCC kDataId = mmioFOURCC('d', 'a', 't', 'a');
const DWORD kChunkHeaderBytes = 8;   // id, size
const DWORD kFormTypeBytes = 4;      // a RIFF chunk's data starts with its form type
const DWORD kPcmFormatBytes = 16;    // the format fields every "fmt " chunk has
const DWORD kExtraSizeBytes = 2;     // the extra-size field after them, when the chunk has it
const DWORD kFormatRecordBytes = sizeof(WAVEFORMATEX);
static_assert(sizeof(WAVEFORMATEX) == 18, "the wave format record is 18 bytes");

// Seek positions are signed 32-bit: a chunk that would lie beyond cannot be reached.
const ULONGLONG kLastSeekPosition = 0x7FFFFFFF;

}

CMmioWaveFile::CMmioWaveFile() = default;

CMmioWaveFile::~CMmioWaveFile() { Close(); }

HRESULT CMmioWaveFile::Open(const char* name, const WAVEFORMATEX*, DWORD flags)
{
    m_flags = flags;
    // A refused call returns before Close, so a file that is already open stays open and readable.
    if (!name || !*name || flags != kRead)
        return E_INVALIDARG;
    Close();
    m_pFormat.reset();
    HMMIO file = mmioOpenA(const_cast<char*>(name), nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (!file)
        return OpenResource(name);
    return OpenOpened(file);
}

HRESULT CMmioWaveFile::OpenResource(const char* name)
{
    // No module handle: the search looks in the process's executable.
    HRSRC resource = FindResourceA(nullptr, name, "WAVE");
    if (!resource)
        resource = FindResourceA(nullptr, name, "WAV");
    if (!resource)
        return E_FAIL;
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const DWORD size = SizeofResource(nullptr, resource);
    if (!loaded || size == 0)
        return E_FAIL;
    const void* bytes = LockResource(loaded);
    if (!bytes)
        return E_FAIL;
    return OpenMemory(static_cast<const BYTE*>(bytes), size);
}

HRESULT CMmioWaveFile::OpenMemory(const BYTE* bytes, DWORD size)
{
    // Close frees the copy made by an earlier call, so the bytes passed in must not point into it.
    Close();
    m_pFormat.reset();
    m_flags = kRead;
    if (!bytes || size == 0)
        return E_FAIL;
    m_pResourceCopy.reset(new (std::nothrow) BYTE[size]);
    if (!m_pResourceCopy)
        return E_FAIL;
    std::memcpy(m_pResourceCopy.get(), bytes, size);
    MMIOINFO info = {};
    info.fccIOProc = FOURCC_MEM;
    // The memory file works directly on this copy rather than on one of its own, so the copy has
    // to live as long as the handle.
    info.pchBuffer = reinterpret_cast<HPSTR>(m_pResourceCopy.get());
    info.cchBuffer = LONG(size);
    HMMIO file = mmioOpenA(nullptr, &info, MMIO_READ);
    if (!file) {
        m_pResourceCopy.reset();
        return E_FAIL;
    }
    return OpenOpened(file);
}

HRESULT CMmioWaveFile::OpenOpened(HMMIO file)
{
    m_hFile = file;
    HRESULT result = ReadHeader();
    if (result == S_OK)
        result = ResetFile();
    if (result != S_OK) {
        Close();
        m_pFormat.reset();
        return result;
    }
    // GetSize answers from this separate value because the chunk's cksize shrinks with each Read.
    m_dataSize = m_dataChunk.cksize;
    return S_OK;
}

HRESULT CMmioWaveFile::ReadHeader()
{
    m_pFormat.reset();
    m_riffChunk = {};
    // Without a parent or search flags this descends into the chunk at the current position, which
    // is the start of the newly opened file.
    if (mmioDescend(m_hFile, &m_riffChunk, nullptr, 0) != MMSYSERR_NOERROR)
        return E_FAIL;
    if (m_riffChunk.ckid != FOURCC_RIFF || m_riffChunk.fccType != kWaveForm)
        return E_FAIL;
    MMCKINFO format = {};
    if (FindChunk(m_riffChunk, kFormatId, &format) != S_OK)
        return E_FAIL;
    return ReadFormat(format);
}

HRESULT CMmioWaveFile::ReadFormat(const MMCKINFO& chunk)
{
    if (chunk.cksize < kPcmFormatBytes)
        return E_FAIL;
    BYTE fields[kPcmFormatBytes];
    if (mmioRead(m_hFile, reinterpret_cast<HPSTR>(fields), LONG(kPcmFormatBytes)) != LONG(kPcmFormatBytes))
        return E_FAIL;
    WORD formatTag = 0;
    std::memcpy(&formatTag, fields, sizeof formatTag);

    // A PCM record has no extra bytes; nor has a 16-byte chunk, which holds no extra-size
    // field. An extra size is believed only as far as the chunk holds it.
    WORD extra = 0;
    if (formatTag != WAVE_FORMAT_PCM && chunk.cksize >= kPcmFormatBytes + kExtraSizeBytes) {
        if (mmioRead(m_hFile, reinterpret_cast<HPSTR>(&extra), LONG(kExtraSizeBytes)) != LONG(kExtraSizeBytes))
            return E_FAIL;
        // The subtraction cannot wrap, as the chunk was found to hold at least 18 bytes. A 40-byte
        // chunk leaves 40 - 16 - 2 = 22, so an extra size of 22 passes and 23 is refused.
        if (extra > chunk.cksize - kPcmFormatBytes - kExtraSizeBytes)
            return E_FAIL;
    }
    // The record has the full 18 bytes even for a 16-byte chunk; its extra-size field is then
    // written as 0, so users of Format() can read it in every case.
    std::unique_ptr<BYTE[]> record(new (std::nothrow) BYTE[kFormatRecordBytes + extra]);
    if (!record)
        return E_FAIL;
    std::memcpy(record.get(), fields, kPcmFormatBytes);
    std::memcpy(record.get() + kPcmFormatBytes, &extra, kExtraSizeBytes);
    if (extra && mmioRead(m_hFile, reinterpret_cast<HPSTR>(record.get() + kFormatRecordBytes), LONG(extra)) != LONG(extra))
        return E_FAIL;
    MMCKINFO ascended = chunk;
    if (mmioAscend(m_hFile, &ascended, 0) != MMSYSERR_NOERROR)
        return E_FAIL;
    // The member is set only after every step has succeeded, so a failed read leaves Format()
    // null.
    m_pFormat = std::move(record);
    return S_OK;
}

HRESULT CMmioWaveFile::FindChunk(const MMCKINFO& parent, FOURCC id, MMCKINFO* found)
{
    // Offset and size are both 32-bit values from the file, and their sum can pass 32 bits; the
    // 64-bit type keeps it from wrapping.
    const ULONGLONG end = ULONGLONG(parent.dwDataOffset) + parent.cksize;
    // With the RIFF data at offset 8 the first header lies at 12. A chunk there has its data at
    // 20; with 16 bytes it ends at 36, and with 15 bytes the pad byte also puts the next header at
    // 36.
    ULONGLONG at = ULONGLONG(parent.dwDataOffset) + kFormTypeBytes;
    // Each step moves past a whole chunk header, so the walk ends at the parent's end.
    while (at + kChunkHeaderBytes <= end && at <= kLastSeekPosition) {
        if (mmioSeek(m_hFile, LONG(at), SEEK_SET) != LONG(at))
            return E_FAIL;
        MMCKINFO chunk = {};
        if (mmioDescend(m_hFile, &chunk, nullptr, 0) != MMSYSERR_NOERROR)
            return E_FAIL;
        if (chunk.ckid == id) {
            *found = chunk;
            return S_OK;
        }
        // An odd-sized chunk is followed by a pad byte.
        at = ULONGLONG(chunk.dwDataOffset) + chunk.cksize + (chunk.cksize & 1);
    }
    return E_FAIL;
}

HRESULT CMmioWaveFile::ResetFile()
{
    if (!m_hFile)
        return CO_E_NOTINITIALIZED;
    MMCKINFO data = {};
    // The search starts from the RIFF chunk and seeks to absolute positions, so it works wherever
    // earlier reads left the file.
    if (FindChunk(m_riffChunk, kDataId, &data) != S_OK)
        return E_FAIL;
    m_dataChunk = data;
    return S_OK;
}

HRESULT CMmioWaveFile::Read(BYTE* buffer, DWORD size, DWORD* bytesRead)
{
    if (!m_hFile)
        return CO_E_NOTINITIALIZED;
    if (!buffer || !bytesRead)
        return E_INVALIDARG;
    *bytesRead = 0;
    if (mmioGetInfo(m_hFile, &m_bufferInfo, 0) != MMSYSERR_NOERROR)
        return E_FAIL;
    // With 100 bytes left a request for 4096 becomes 100. The next call then wants 0 and returns
    // S_OK with a count of 0, which is how a caller sees the end of the data.
    const DWORD wanted = std::min(size, m_dataChunk.cksize);
    DWORD copied = 0;
    HRESULT result = S_OK;
    while (copied < wanted) {
        if (m_bufferInfo.pchNext >= m_bufferInfo.pchEndRead) {
            // A refill that fails or brings nothing: the file ends inside the chunk.
            if (mmioAdvance(m_hFile, &m_bufferInfo, MMIO_READ) != MMSYSERR_NOERROR ||
                m_bufferInfo.pchNext >= m_bufferInfo.pchEndRead) {
                result = E_FAIL;
                break;
            }
        }
        const DWORD available = DWORD(m_bufferInfo.pchEndRead - m_bufferInfo.pchNext);
        // One pass copies no more than the buffer still holds, so a large request takes several
        // refills.
        const DWORD step = std::min(available, wanted - copied);
        std::memcpy(buffer + copied, m_bufferInfo.pchNext, step);
        m_bufferInfo.pchNext += step;
        copied += step;
    }
    m_dataChunk.cksize -= copied;
    // This gives the advanced buffer position back to the library; without it the next Read would
    // copy the same bytes again.
    mmioSetInfo(m_hFile, &m_bufferInfo, 0);
    *bytesRead = copied;
    return result;
}

// The format record and the data size stay readable after Close; only the handle and the memory
// copy go.
void CMmioWaveFile::Close()
{
    if (m_hFile) {
        // The handle is closed before the copy is freed, since a memory file still refers to those
        // bytes.
        mmioClose(m_hFile, 0);
        m_hFile = nullptr;
    }
    m_pResourceCopy.reset();
}
