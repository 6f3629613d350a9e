/*
 * Pins down the byte layout CArchive uses for numbers and strings, and how loading reacts to data
 * that ends early. Storing tests write through an archive into a CMemFile and compare the raw
 * bytes. Loading tests run an archive over hand-written or previously stored bytes and check both
 * the values and that nothing is left unread.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "platform/Archive.h"

namespace {

std::vector<BYTE> Bytes(CMemFile& file)
{
    // Copies the contents into a vector, so the result stays valid after the file is gone.
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// T selects the archive's operator<<, and with it the stored width, which is why callers cast
// their literals. The bytes are taken while the archive is still open, so a value must reach the
// file without a close.
template <typename T>
std::vector<BYTE> Stored(T value)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << value;
    return Bytes(file);
}

// The caller owns the returned file and deletes it.
CMemFile* LoadFrom(const std::vector<BYTE>& bytes)
{
    return new CMemFile(bytes.data(), UINT(bytes.size()));
}

} // namespace

TEST(Archive, ValuesAreLittleEndian)
{
    EXPECT_EQ(Stored(BYTE(0xAB)), (std::vector<BYTE>{0xAB}));
    EXPECT_EQ(Stored(WORD(0x1234)), (std::vector<BYTE>{0x34, 0x12}));
    EXPECT_EQ(Stored(short(-2)), (std::vector<BYTE>{0xFE, 0xFF}));
    EXPECT_EQ(Stored(DWORD(0x01020304)), (std::vector<BYTE>{4, 3, 2, 1}));
    EXPECT_EQ(Stored(int(-1)), (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Stored(long(0x7F000001)), (std::vector<BYTE>{1, 0, 0, 0x7F}));
    EXPECT_EQ(Stored(1.0f), (std::vector<BYTE>{0, 0, 0x80, 0x3F}));
    EXPECT_EQ(Stored(2.0), (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 0x40}));
}

TEST(Archive, ValuesRoundTrip)
{
    // The storing archive ends with the inner block, before the file is rewound and read. Values
    // must be read back in the order and types written, since the bytes carry no type marks.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << BYTE(7) << WORD(65535) << short(-300) << DWORD(4000000000u) << int(-5) << long(123456) << 0.25f << -1e300;
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    BYTE b; WORD w; short s; DWORD d; int i; long l; float f; double x;
    ar >> b >> w >> s >> d >> i >> l >> f >> x;
    EXPECT_EQ(b, 7);
    EXPECT_EQ(w, 65535);
    EXPECT_EQ(s, -300);
    EXPECT_EQ(d, 4000000000u);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(l, 123456);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(x, -1e300);
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST(Archive, StringPrefixFormsByLength)
{
    struct Case {
        int length;
        std::vector<BYTE> prefix;
    };
    // Lengths up to 254 take one byte; FF announces a u16, and FF FF FF a u32. 65534 would fit a
    // u16, but FF FE FF is the UTF-16 mark, so it takes the u32 form. 70000 is 0x11170, stored low
    // byte first as 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CString text('x', c.length);
        std::vector<BYTE> bytes = Stored(text);
        ASSERT_EQ(bytes.size(), c.prefix.size() + size_t(c.length));
        EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);

        CMemFile* file = LoadFrom(bytes);
        CArchive ar(file, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_EQ(back.GetLength(), c.length);
        EXPECT_TRUE(back == text);
        EXPECT_EQ(ar.BytesLeft(), 0u);
        delete file;
    }
}

TEST(Archive, ReadsUtf16StringsAsAnsi)
{
    // FF, FEFF (the UTF-16 mark), then a length in the usual forms and that many code units.
    const std::vector<BYTE> cases[] = {
        {0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 'b', 0, 'c', 0},
        {0xFF, 0xFE, 0xFF, 0xFF, 0x03, 0x00, 'a', 0, 'b', 0, 'c', 0},
    };
    for (const std::vector<BYTE>& bytes : cases) {
        CMemFile* file = LoadFrom(bytes);
        CArchive ar(file, CArchive::load);
        CString text;
        ar >> text;
        EXPECT_STREQ(text.GetString(), "abc");
        delete file;
    }
}

TEST(Archive, ReadingPastTheEndThrows)
{
    const std::vector<BYTE> truncated[] = {
        {},                          // no length byte
        {0x05, 'a', 'b'},            // length beyond the data
        {0xFF, 0x10},                // half a u16 length
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, // a 2 GB length in a 7-byte file
        {0xFF, 0xFE, 0xFF, 0x04, 'a', 0}, // UTF-16 text cut short
    };
    for (const std::vector<BYTE>& bytes : truncated) {
        CMemFile* file = LoadFrom(bytes);
        CArchive ar(file, CArchive::load);
        CString text;
        EXPECT_THROW(ar >> text, CArchiveException);
        delete file;
    }

    CMemFile file(nullptr, 0);
    CArchive ar(&file, CArchive::load);
    DWORD value = 0;
    // Caught by hand rather than with EXPECT_THROW, so that the cause can be checked too.
    try {
        ar >> value;
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}
