/*
 * Judges raw image bytes by their structure alone and decodes nothing. IsDecodableImage picks the
 * format from the leading bytes and hands PNG and BMP data to a full check, while a GIF or JPEG
 * passes on its signature. The BMP check reads the header fields first, then proves that palette
 * and pixel rows fit in the byte count, and takes its size limits from IsImageSizeAllowed.
 */
#include "engine/ImageCheck.h"

#include <cstdlib>
#include <cstring>
#include "engine/PngCheck.h"

namespace {

const size_t kFileHeaderBytes = 14;

// Each byte is widened to DWORD before its shift, so a top byte of 0x80 or more cannot overflow a
// signed int.
DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

bool StartsWith(const BYTE* data, size_t count, const char* signature, size_t length)
{
    return count >= length && std::memcmp(data, signature, length) == 0;
}

}

bool IsImageSizeAllowed(long long width, long long height)
{
    // The sides are tested before the product: 8192 x 2048 is exactly 16777216 pixels and passes,
    // 8192 x 2049 does not.
    return width >= 0 && height >= 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

bool IsWellFormedBmp(const BYTE* data, size_t count)
{
    // 26 bytes cover the file header and the short 12-byte info header, so every read of that
    // branch stays inside the data.
    if (!data || count < kFileHeaderBytes + 12 || data[0] != 'B' || data[1] != 'M')
        return false;
    const unsigned long long pixelsAt = Le32(data + 10);
    const BYTE* info = data + kFileHeaderBytes;
    const DWORD infoBytes = Le32(info);
    long long width = 0, height = 0;
    unsigned bits = 0, planes = 0;
    DWORD compression = BI_RGB, coloursUsed = 0;
    if (infoBytes == 12) {
        width = Le16(info + 4);
        height = Le16(info + 6);
        planes = Le16(info + 8);
        bits = Le16(info + 10);
    } else if (infoBytes >= 40 && infoBytes <= 124 && count >= kFileHeaderBytes + infoBytes) {
        width = LONG(Le32(info + 4));
        // The cast keeps the sign, as a negative height marks rows stored top-down.
        height = LONG(Le32(info + 8));
        planes = Le16(info + 12);
        bits = Le16(info + 14);
        compression = Le32(info + 16);
        coloursUsed = Le32(info + 32);
    } else {
        return false;
    }
    const long long rows = std::llabs(height);
    if (planes != 1 || width <= 0 || rows == 0 || !IsImageSizeAllowed(width, rows))
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;

    // The palette (and the three masks of a 40-byte header with bit fields) follow the header.
    const unsigned long long entryBytes = infoBytes == 12 ? 3 : 4;
    unsigned long long tableBytes = 0;
    // A colour count of 0 means the full palette: 8 bits give 256 entries, or 1024 bytes at 4
    // bytes each.
    if (bits <= 8)
        tableBytes = (coloursUsed ? coloursUsed : 1ull << bits) * entryBytes;
    if (compression == BI_BITFIELDS && infoBytes == 40)
        tableBytes += 12;
    if (tableBytes > 256 * 4 + 12 || kFileHeaderBytes + infoBytes + tableBytes > count)
        return false;
    if (pixelsAt < kFileHeaderBytes + infoBytes || pixelsAt >= count)
        return false;

    switch (compression) {
    case BI_RGB:
    case BI_BITFIELDS: {
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
        const unsigned long long rowBytes = ((unsigned long long)width * bits + 31) / 32 * 4;
        return pixelsAt + rowBytes * (unsigned long long)rows <= count;
    }
    // Run-length rows have no fixed size, so depth and bottom-up order decide.
    case BI_RLE8: return bits == 8 && height > 0;
    case BI_RLE4: return bits == 4 && height > 0;
    default: return false;
    }
}

bool IsDecodableImage(const BYTE* data, size_t count)
{
    if (!data)
        return false;
    if (StartsWith(data, count, "\x89PNG", 4))
        return IsWellFormedPng(data, count, nullptr, nullptr);
    if (StartsWith(data, count, "BM", 2))
        return IsWellFormedBmp(data, count);
    return StartsWith(data, count, "GIF87a", 6) || StartsWith(data, count, "GIF89a", 6) ||
           StartsWith(data, count, "\xFF\xD8\xFF", 3);
}
