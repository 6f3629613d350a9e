#include "frontpanel/InstBitmap.h"

#include <algorithm>
#include <memory>
#include <vector>
#include "engine/GuiLock.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/PngCheck.h"
#include "frontpanel/ImageEncoder.h"
#include "frontpanel/PlaneBitmap.h"
#include "platform/Archive.h"
#include "platform/GdiPlus.h"

namespace {

// A COM stream over a copy of the bytes, positioned at 0; null when it cannot be made.
IStream* StreamOverBytes(const std::vector<BYTE>& bytes)
{
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream)
        return nullptr;
    ULONG written = 0;
    LARGE_INTEGER start = {};
    if (FAILED(stream->Write(bytes.data(), ULONG(bytes.size()), &written)) || written != bytes.size() ||
        FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) {
        stream->Release();
        return nullptr;
    }
    return stream;
}

// The image as an ARGB record of its own, so that nothing keeps the stream; null when the
// bytes are no well-formed PNG, do not decode, or hold an image beyond the image limits.
std::unique_ptr<CPlaneBitmap> DecodeImage(const std::vector<BYTE>& bytes)
{
    // The platform's decoder is handed only a well-formed PNG within the image limits:
    // Wine's reads past its buffers on some malformed chunks.
    if (!IsWellFormedPng(bytes.data(), bytes.size(), nullptr, nullptr))
        return nullptr;
    IStream* stream = StreamOverBytes(bytes);
    if (!stream)
        return nullptr;
    // The size comes from the image's header, before its pixels are decoded.
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
    std::unique_ptr<CPlaneBitmap> image;
    if (bitmap && bitmap->GetLastStatus() == Gdiplus::Ok)
        image = CPlaneBitmap::CopyOf(bitmap.get());
    bitmap.reset();
    stream->Release();
    return image;
}

// Reads and drops count bytes in small pieces.
void SkipBytes(CArchive& ar, DWORD count)
{
    BYTE piece[4096];
    while (count > 0) {
        const UINT n = UINT(std::min<DWORD>(count, sizeof piece));
        ar.ReadExact(piece, n);
        count -= n;
    }
}

// The image as GDI+'s PNG encoder writes it; empty when there is no encoder or it fails.
std::vector<BYTE> EncodePng(Gdiplus::Bitmap* bitmap)
{
    std::vector<BYTE> bytes;
    CLSID png;
    if (!bitmap || GetEncoderClsid(L"image/png", &png) < 0)
        return bytes;
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream)
        return bytes;
    STATSTG stat = {};
    LARGE_INTEGER start = {};
    if (bitmap->Save(stream, &png, nullptr) == Gdiplus::Ok &&
        SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.HighPart == 0 &&
        SUCCEEDED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) {
        bytes.resize(stat.cbSize.LowPart);
        ULONG got = 0;
        if (!bytes.empty() && (FAILED(stream->Read(bytes.data(), ULONG(bytes.size()), &got)) || got != bytes.size()))
            bytes.clear();
    }
    stream->Release();
    return bytes;
}

}

CInstBitmap::CInstBitmap(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                         int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstBitmap::~CInstBitmap()
{
    delete m_pImage;
}

void CInstBitmap::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    DWORD length = 0;
    ar >> length;
    // The length is checked before anything of that size is allocated.
    if (length > ar.BytesLeft())
        throw CArchiveException(CArchiveException::endOfFile);
    std::unique_ptr<CPlaneBitmap> image;
    if (length > kMaxImageBytes) {
        SkipBytes(ar, length);
    } else if (length > 0) {
        std::vector<BYTE> bytes(length);
        ar.ReadExact(bytes.data(), length);
        image = DecodeImage(bytes);
    }
    CGuiLock lock;
    delete m_pImage;
    m_pImage = image.release();
}

void CInstBitmap::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    std::vector<BYTE> png = EncodePng(m_pImage ? m_pImage->m_pBitmap : nullptr);
    ar << DWORD(png.size());
    if (!png.empty())
        ar.Write(png.data(), UINT(png.size()));
}

CPlaneBitmap* CInstBitmap::GetBitmapLeft(int) { return m_pImage; }

int CInstBitmap::GetInt(UINT, int index)
{
    if (!m_pImage)
        return 0;
    if (index == kWidthOutput)
        return m_pImage->m_width;
    if (index == kHeightOutput)
        return m_pImage->m_height;
    return 0;
}

void CInstBitmap::InitValues()
{
    if (!m_pImage)
        return;
    for (int output : {kImageOutput, kWidthOutput, kHeightOutput})
        if (CInstOutput* out = GetOutput(output))
            out->TriggerId(this, TakePassStamp());
}
