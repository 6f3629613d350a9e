/*
 * Walks a PNG file chunk by chunk, without decoding it, and accepts it on reaching IEND. Each
 * chunk must pass its length, type and checksum tests before its content is used, and the size
 * read from IHDR is handed out only at IEND, so a rejected file leaves the caller's width and
 * height untouched.
 */
#include "engine/PngCheck.h"

#include <cstring>
#include "engine/ImageCheck.h"

namespace {

constexpr BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkFrame = 12; // length, type and checksum around a chunk's data
constexpr DWORD kHeaderLength = 13;

DWORD BigEndian(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]; }

bool IsLetter(BYTE c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct CrcTable {
    DWORD entries[256];
    CrcTable()
    {
        for (DWORD i = 0; i < 256; ++i) {
            DWORD c = i;
            // Entry 128 shifts down to 1 in seven rounds, and the eighth turns it into 0xEDB88320.
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[i] = c;
        }
    }
};

}

DWORD Crc32(const BYTE* data, size_t count)
{
    static const CrcTable table;
    DWORD crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i)
        crc = table.entries[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool IsWellFormedPng(const BYTE* data, size_t count, int* width, int* height)
{
    if (!data || count < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return false;
    size_t pos = sizeof kSignature;
    bool first = true;
    long long w = 0;
    long long h = 0;
    while (pos + kChunkFrame <= count) {
        const DWORD length = BigEndian(data + pos);
        const BYTE* type = data + pos + 4;
        // The loop condition keeps this subtraction from wrapping, and the test must come before
        // the checksum reads the data.
        if (length > count - pos - kChunkFrame)
            return false;
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3]))
            return false;
        if (Crc32(type, 4 + size_t(length)) != BigEndian(type + 4 + length))
            return false;
        const bool header = std::memcmp(type, "IHDR", 4) == 0;
        // Refuses both a file that starts with another chunk and a second IHDR later on.
        if (first != header)
            return false;
        if (header) {
            if (length != kHeaderLength)
                return false;
            // The 64-bit values keep sizes of 2^31 and more positive until the limit check.
            w = BigEndian(type + 4);
            h = BigEndian(type + 8);
            if (w < 1 || h < 1 || !IsImageSizeAllowed(w, h))
                return false;
        }
        first = false;
        if (std::memcmp(type, "IEND", 4) == 0) {
            if (width)
                *width = int(w);
            if (height)
                *height = int(h);
            return true;
        }
        // An IHDR at 8 with 13 data bytes puts the next chunk at 33.
        pos += kChunkFrame + length;
    }
    return false;
}
