// The structure check that a PNG from a schematic record passes before the platform's
// decoder sees it, over a PNG that GDI+ wrote and damaged copies of it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include "frontpanel/ImageEncoder.h"
#include "engine/PngCheck.h"
#include "tests/support/GdiplusSession.h"

namespace {

using Bytes = std::vector<BYTE>;

// Encodes a blank bitmap through GDI+ and returns the file's bytes. GDI+ must already be running,
// so the test makes its session object first. The stream owns its memory (TRUE), which goes with
// the last Release. Saving leaves the position at the end, hence the seek back to the start before
// the read; the size comes from Stat.
Bytes EncodedPng(int width, int height)
{
    Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
    CLSID png;
    EXPECT_GE(GetEncoderClsid(L"image/png", &png), 0);
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    bitmap.Save(stream, &png, nullptr);
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    Bytes bytes(stat.cbSize.LowPart);
    LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG got = 0;
    stream->Read(bytes.data(), ULONG(bytes.size()), &got);
    stream->Release();
    return bytes;
}

// PNG stores its numbers with the high byte first: 4096 (0x1000) becomes 00 00 10 00. The four
// bytes from `at` on must lie inside the buffer.
void PutBigEndian(Bytes& b, size_t at, DWORD v)
{
    b[at] = BYTE(v >> 24);
    b[at + 1] = BYTE(v >> 16);
    b[at + 2] = BYTE(v >> 8);
    b[at + 3] = BYTE(v);
}

// The IHDR chunk's checksum written anew after a change of its contents.
void FixHeaderChecksum(Bytes& b) { PutBigEndian(b, 29, Crc32(&b[12], 17)); }

// One row of the test: `apply` damages a fresh copy of the good file, and `wellFormed` is the
// answer expected for the result.
struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
    bool wellFormed;
};

TEST(PngCheck, OnlyWellFormedPngsWithinTheImageLimitsPass)
{
    GdiplusSession gdiplus;
    const Bytes original = EncodedPng(16, 8);
    // 45 bytes are the 8 of the signature, 25 of IHDR and 12 of IEND, so the fixed offsets used
    // below lie inside the file.
    ASSERT_GT(original.size(), 45u);
    // IHDR's length is at 8, its type at 12, width at 16, height at 20 and checksum at 29. Rows
    // that change the type or a dimension renew the checksum, so that the value itself decides the
    // answer. The length is outside the checksum and needs no renewal.
    const Damage rows[] = {
        {"as written", [](Bytes&) {}, true},
        {"trailing bytes after IEND", [](Bytes& b) { b.push_back(0); }, true},
        {"no signature", [](Bytes& b) { b[1] = 'Q'; }, false},
        {"a changed pixel byte (checksum)", [](Bytes& b) { b[b.size() - 20] ^= 1; }, false},
        {"a chunk type that is no word", [](Bytes& b) { b[13] = 0x01; FixHeaderChecksum(b); }, false},
        {"a chunk longer than the file", [](Bytes& b) { PutBigEndian(b, 8, 0x7FFFFFF0u); }, false},
        {"cut before IEND", [](Bytes& b) { b.resize(b.size() - 12); }, false},
        {"a width of 0", [](Bytes& b) { PutBigEndian(b, 16, 0); FixHeaderChecksum(b); }, false},
        {"a height beyond the limits", [](Bytes& b) { PutBigEndian(b, 20, 100000); FixHeaderChecksum(b); }, false},
        {"4096 x 4096 (within)", [](Bytes& b) { PutBigEndian(b, 16, 4096); PutBigEndian(b, 20, 4096); FixHeaderChecksum(b); }, true},
        {"8192 x 8192 (too many pixels)", [](Bytes& b) { PutBigEndian(b, 16, 8192); PutBigEndian(b, 20, 8192); FixHeaderChecksum(b); }, false},
    };
    for (const Damage& row : rows) {
        Bytes bytes = original;
        row.apply(bytes);
        int width = 0;
        int height = 0;
        EXPECT_EQ(row.wellFormed, IsWellFormedPng(bytes.data(), bytes.size(), &width, &height)) << row.name;
        // The well-formed rows are 16 or 4096 wide, so 16 is a lower bound for them all.
        if (row.wellFormed && bytes.size() >= original.size())
            EXPECT_GE(width, 16) << row.name;
    }
    EXPECT_FALSE(IsWellFormedPng(nullptr, 0, nullptr, nullptr));
    const BYTE check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(0xCBF43926u, Crc32(check, sizeof check)); // the CRC-32 check value
}

}
