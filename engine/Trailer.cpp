// The data trailer of the library file: reading its directory from the end of the file
// and loading its entries. Everything in the directory comes from a file on disk, so each
// count, length, offset and size is checked against the file and the fixed tables before
// it is used; the sums are taken in 64 bits so that none can wrap.
#include <cstring>
#include <memory>
#include <vector>
#include <objbase.h>
#include "engine/ImageCheck.h"
#include "engine/NamedImage.h"
#include "engine/PlayerApp.h"
#include "platform/MessageBox.h"

namespace {
constexpr char kSignature[4] = {'Q', 'V', 'L', 'B'};
constexpr ULONGLONG kSignatureBytes = 4;
constexpr ULONGLONG kFieldBytes = 4;
constexpr UINT kSchematicGrowBytes = 1024;
constexpr UINT kOpenShared = CFile::modeRead | CFile::shareDenyNone;
constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;

enum class EntryKind { Image, Schematic, Known, Other };

// Reads the 32-bit little-endian value that starts fromEnd bytes before the end of the file.
bool ReadU32FromEnd(CFile& file, ULONGLONG length, ULONGLONG fromEnd, UINT& value)
{
    if (fromEnd > length)
        return false;
    BYTE bytes[4];
    file.Seek(-LONGLONG(fromEnd), CFile::end);
    if (file.Read(bytes, 4) != 4)
        return false;
    value = UINT(bytes[0]) | UINT(bytes[1]) << 8 | UINT(bytes[2]) << 16 | UINT(bytes[3]) << 24;
    return true;
}

// The extension test looks at the last four characters of the name, case-sensitively.
EntryKind KindOf(const CString& name)
{
    if (name.GetLength() < 4)
        return EntryKind::Other;
    const char* extension = name.GetString() + name.GetLength() - 4;
    auto is = [extension](const char* text) { return std::memcmp(extension, text, 4) == 0; };
    if (is(".png") || is(".bmp") || is(".gif") || is(".jpg"))
        return EntryKind::Image;
    if (is(".qvl"))
        return EntryKind::Schematic;
    if (is(".inf") || is(".xml"))
        return EntryKind::Known;
    return EntryKind::Other;
}

struct StreamRelease {
    void operator()(IStream* stream) const { stream->Release(); }
};
using StreamPtr = std::unique_ptr<IStream, StreamRelease>;

// An in-memory COM stream holding a copy of the bytes, positioned at its start.
StreamPtr MemoryStream(const BYTE* data, UINT size)
{
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream)
        return nullptr;
    StreamPtr owned(stream);
    ULONG written = 0;
    if (size && FAILED(stream->Write(data, size, &written)))
        return nullptr;
    LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return owned;
}

// The screen's device context when there is no main window, released on scope exit.
class ClientDC {
public:
    explicit ClientDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;
    ~ClientDC() { if (m_dc) ReleaseDC(m_window, m_dc); }
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};
}

void CPlayerApp::ClearEntries()
{
    for (EmbeddedFileEntry& entry : m_embeddedFiles)
        entry.Clear();
    m_nEntryCount = 0;
}

const EmbeddedFileEntry& CPlayerApp::GetEntry(int index) const
{
    static const EmbeddedFileEntry none;
    return index >= 0 && index < kMaxEmbeddedFiles ? m_embeddedFiles[index] : none;
}

void CPlayerApp::LoadTrailer()
{
    LoadTrailerFrom(GetModulePath());
}

void CPlayerApp::LoadTrailerFrom(const char* path)
{
    switch (ReadTrailer(path)) {
    case kTrailerBadSignature: AfxMessageBox("Invalid signature", MB_OK); break;
    case kTrailerEmpty: AfxMessageBox("Nothing to do", MB_OK); break;
    case kTrailerBadDirectory: AfxMessageBox("Invalid directory", MB_OK); break;
    default: break;
    }
    ExtractEmbeddedFilesFrom(path, nullptr, nullptr);
}

int CPlayerApp::ReadTrailer(const char* path)
{
    ClearEntries();
    CFile file;
    if (!file.Open(path, kOpenShared))
        return kTrailerCannotOpen;
    int result = kTrailerBadDirectory;
    try {
        result = ReadDirectory(file);
    } catch (const CFileException&) {
        result = kTrailerBadDirectory; // a read error inside the directory
    }
    file.Close();
    // A directory that does not fit is treated like none: nothing of it stays in the table.
    if (result != kTrailerOk)
        ClearEntries();
    return result;
}

// Walks the directory from the end of the file backwards: signature, count, then for each
// record from the last to the first its name length, name, size and offset.
int CPlayerApp::ReadDirectory(CFile& file)
{
    const ULONGLONG length = file.GetLength();
    char signature[4] = {};
    if (length < kSignatureBytes)
        return kTrailerBadSignature;
    file.Seek(-LONGLONG(kSignatureBytes), CFile::end);
    if (file.Read(signature, 4) != 4 || std::memcmp(signature, kSignature, 4) != 0)
        return kTrailerBadSignature;

    ULONGLONG consumed = kSignatureBytes + kFieldBytes;
    UINT count = 0;
    if (!ReadU32FromEnd(file, length, consumed, count))
        return kTrailerBadDirectory;
    if (count == 0)
        return kTrailerEmpty;
    if (count > UINT(kMaxEmbeddedFiles))
        return kTrailerBadDirectory;

    std::vector<char> name(kMaxEmbeddedNameLength);
    for (int i = int(count) - 1; i >= 0; --i) {
        UINT nameLength = 0, size = 0, offset = 0;
        consumed += kFieldBytes;
        if (!ReadU32FromEnd(file, length, consumed, nameLength) || nameLength > kMaxEmbeddedNameLength)
            return kTrailerBadDirectory;
        consumed += nameLength;
        if (consumed > length)
            return kTrailerBadDirectory;
        file.Seek(-LONGLONG(consumed), CFile::end);
        if (file.Read(name.data(), nameLength) != nameLength)
            return kTrailerBadDirectory;
        consumed += kFieldBytes;
        if (!ReadU32FromEnd(file, length, consumed, size))
            return kTrailerBadDirectory;
        consumed += kFieldBytes;
        if (!ReadU32FromEnd(file, length, consumed, offset))
            return kTrailerBadDirectory;
        EmbeddedFileEntry& entry = m_embeddedFiles[i];
        entry.size = size;
        entry.name = CString(name.data(), int(nameLength));
        entry.offset = offset;
    }
    m_nEntryCount = count;
    return kTrailerOk;
}

int CPlayerApp::ExtractEmbeddedFiles(EmbeddedFileNotify notify, void* context)
{
    return ExtractEmbeddedFilesFrom(GetModulePath(), notify, context);
}

int CPlayerApp::ExtractEmbeddedFilesFrom(const char* path, EmbeddedFileNotify notify, void* context)
{
    int result = ReadTrailer(path);
    if (result != kTrailerOk)
        return result;
    CFile file;
    if (!file.Open(path, kOpenShared))
        return kTrailerCannotReopen;
    // Last to first: of two schematics the first one's data is loaded last and stays.
    for (int i = int(m_nEntryCount) - 1; i >= 0; --i) {
        LoadEmbeddedFile(file, i);
        if (notify)
            notify(m_embeddedFiles[i], context);
    }
    file.Close();
    return kTrailerOk;
}

int CPlayerApp::LoadEmbeddedFile(CFile& file, int index)
{
    if (index < 0 || UINT(index) >= m_nEntryCount)
        return kTrailerEntryOutside;
    const EmbeddedFileEntry& entry = m_embeddedFiles[index];
    // An entry whose data does not lie wholly inside the file is skipped.
    if (ULONGLONG(entry.offset) + entry.size > file.GetLength()) {
        AfxMessageBox("CPlayerApp::LoadEmbeddedFile> offset+size<=length", MB_OK);
        return kTrailerEntryOutside;
    }
    std::vector<BYTE> data(entry.size);
    UINT got = 0;
    try {
        file.Seek(LONGLONG(entry.offset), CFile::begin);
        got = file.Read(data.data(), entry.size);
    } catch (const CFileException&) {
        got = 0;
    }
    if (got != entry.size) {
        AfxMessageBox("CPlayerApp::LoadEmbeddedFile> offset+size<=length", MB_OK);
        return kTrailerEntryOutside;
    }
    switch (KindOf(entry.name)) {
    case EntryKind::Image: LoadImageEntry(entry, data.data()); break;
    case EntryKind::Schematic: LoadSchematicEntry(data.data(), entry.size); break;
    case EntryKind::Known:
    case EntryKind::Other: break;
    }
    return kTrailerOk;
}

// Decodes the image with GDI+ and copies it pixel by pixel, column by column, into a
// bitmap made for the screen's device context; a pixel that cannot be read takes the
// colour read last. An image GDI+ cannot decode, or whose bytes are not a well-formed
// image file (decoders can read past a damaged file), still gets a record, 0 by 0.
void CPlayerApp::LoadImageEntry(const EmbeddedFileEntry& entry, const BYTE* data)
{
    StreamPtr stream = IsDecodableImage(data, entry.size) ? MemoryStream(data, entry.size) : nullptr;
    std::unique_ptr<Gdiplus::Bitmap> decoded(stream ? Gdiplus::Bitmap::FromStream(stream.get()) : nullptr);
    bool readable = decoded && decoded->GetLastStatus() == Gdiplus::Ok;
    UINT width = readable ? decoded->GetWidth() : 0;
    UINT height = readable ? decoded->GetHeight() : 0;

    ClientDC dc(m_pMainWnd);
    std::unique_ptr<Gdiplus::Graphics> graphics(new Gdiplus::Graphics(dc.Get()));
    auto* copy = new Gdiplus::Bitmap(int(width), int(height), graphics.get());
    Gdiplus::Color last(kOpaqueBlack);
    for (UINT x = 0; x < width; ++x) {
        for (UINT y = 0; y < height; ++y) {
            Gdiplus::Color pixel;
            if (decoded->GetPixel(int(x), int(y), &pixel) == Gdiplus::Ok)
                last = pixel;
            copy->SetPixel(int(x), int(y), last);
        }
    }
    AddImage(entry.name, copy);
    // The decoded bitmap reads from the stream, so it goes first.
    decoded.reset();
}

void CPlayerApp::LoadSchematicEntry(const BYTE* data, UINT size)
{
    if (SchematicMemFile) {
        SchematicMemFile->Close();
        delete SchematicMemFile;
    }
    SchematicMemFile = new CMemFile(kSchematicGrowBytes);
    SchematicMemFile->Write(data, size);
    SchematicMemFile->SeekToBegin();
}
