// The check that an embedded image passes before the platform's decoders see it: BMP files
// built here and damaged copies of them, and the signatures of the other formats.
#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include "engine/ImageCheck.h"

namespace {

using Bytes = std::vector<BYTE>;

// Writes the low `size` bytes of v, lowest first: 54 in 4 bytes becomes 36 00 00 00 in hex. The
// vector must already reach at + size, since operator[] does not grow it.
void PutLe(Bytes& b, size_t at, DWORD v, int size)
{
    for (int i = 0; i < size; ++i)
        b[at + size_t(i)] = BYTE(v >> (8 * i));
}

// A 3 x 2 BMP with a 40-byte header at `bits` per pixel, a full palette below 16 bits, and
// its pixel rows right after.
Bytes Bmp(int bits)
{
    // Four bytes per palette entry: 1024 at 8 bits, 8 at 1 bit, none at 24.
    const DWORD palette = bits <= 8 ? (1u << bits) * 4 : 0;
    // Rows are padded to a multiple of 4 bytes. Three pixels at 24 bits are 72 bits: (72 + 31) /
    // 32 = 3 words, so 12 bytes. At 8 bits and at 1 bit a row takes 4.
    const DWORD rowBytes = (3 * DWORD(bits) + 31) / 32 * 4;
    const DWORD pixelsAt = 14 + 40 + palette;
    Bytes b(pixelsAt + rowBytes * 2, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLe(b, 2, DWORD(b.size()), 4);
    // At 24 bits the pixels start at 54 and the file is 54 + 2 * 12 = 78 bytes long, with no spare
    // byte at the end. That is why one byte less or one row more must fail.
    PutLe(b, 10, pixelsAt, 4);
    PutLe(b, 14, 40, 4);
    PutLe(b, 18, 3, 4);
    PutLe(b, 22, 2, 4);
    PutLe(b, 26, 1, 2);
    // The fields not written here stay 0 from the fill, among them the compression at 30 and the
    // palette count at 46, which some rows below overwrite.
    PutLe(b, 28, DWORD(bits), 2);
    return b;
}

struct Row {
    const char* name;
    int bits;
    std::function<void(Bytes&)> change;
    bool wellFormed;
};

}

TEST(ImageCheck, BmpHeadersPaletteAndPixelsMustLieWithinTheBytes)
{
    // Most rows damage one field and leave the rest valid, so a failure points at one rule. Height
    // 3, for example, needs 54 + 36 = 90 bytes where 78 exist, and an 8-bit file cut to 154 bytes
    // cannot hold its 1024-byte palette.
    const Row rows[] = {
        {"24 bits as built", 24, [](Bytes&) {}, true},
        {"8 bits with its palette", 8, [](Bytes&) {}, true},
        {"1 bit with its palette", 1, [](Bytes&) {}, true},
        {"rows stored top-down", 24, [](Bytes& b) { PutLe(b, 22, DWORD(-2), 4); }, true},
        {"pixel offset past the end", 24, [](Bytes& b) { PutLe(b, 10, 0x10000, 4); }, false},
        {"pixel offset inside the header", 24, [](Bytes& b) { PutLe(b, 10, 20, 4); }, false},
        {"one row more than the bytes hold", 24, [](Bytes& b) { PutLe(b, 22, 3, 4); }, false},
        {"cut inside the last row", 24, [](Bytes& b) { b.pop_back(); }, false},
        {"cut inside the header", 24, [](Bytes& b) { b.resize(30); }, false},
        {"palette larger than the bytes", 8, [](Bytes& b) { b.resize(14 + 40 + 100); }, false},
        {"palette count beyond 256", 8, [](Bytes& b) { PutLe(b, 46, 100000, 4); }, false},
        {"width 0", 24, [](Bytes& b) { PutLe(b, 18, 0, 4); }, false},
        {"width past the image limits", 24, [](Bytes& b) { PutLe(b, 18, 100000, 4); }, false},
        {"height 0", 24, [](Bytes& b) { PutLe(b, 22, 0, 4); }, false},
        {"two planes", 24, [](Bytes& b) { PutLe(b, 26, 2, 2); }, false},
        {"7 bits per pixel", 24, [](Bytes& b) { PutLe(b, 28, 7, 2); }, false},
        {"unknown header size", 24, [](Bytes& b) { PutLe(b, 14, 41000, 4); }, false},
        {"unknown compression", 24, [](Bytes& b) { PutLe(b, 30, 9, 4); }, false},
        {"no BM mark", 24, [](Bytes& b) { b[1] = 'X'; }, false},
    };
    for (const Row& row : rows) {
        // Built anew for each row, so one row's damage does not carry over to the next.
        Bytes bytes = Bmp(row.bits);
        row.change(bytes);
        EXPECT_EQ(row.wellFormed, IsWellFormedBmp(bytes.data(), bytes.size())) << row.name;
        // For BMP bytes the general check must give the same verdict as the BMP check.
        EXPECT_EQ(row.wellFormed, IsDecodableImage(bytes.data(), bytes.size())) << row.name;
    }
    EXPECT_FALSE(IsWellFormedBmp(nullptr, 0));
}

TEST(ImageCheck, OnlyKnownFormatsReachTheDecoders)
{
    struct Case { const char* name; Bytes bytes; bool decodable; };
    // The first bytes are enough for GIF and JPEG, but a PNG signature alone is refused.
    const Case cases[] = {
        {"GIF87a", {'G', 'I', 'F', '8', '7', 'a', 0, 0}, true},
        {"GIF89a", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, true},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0}, true},
        {"PNG signature with nothing after it", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, false},
        {"TIFF", {'I', 'I', 42, 0, 8, 0, 0, 0}, false},
        {"text", {'h', 'e', 'l', 'l', 'o'}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.decodable, IsDecodableImage(c.bytes.data(), c.bytes.size())) << c.name;
    EXPECT_FALSE(IsDecodableImage(nullptr, 0));
}
