// The trailer writer and reader the packer is built on.
#include <gtest/gtest.h>

#include "tools/pack/Trailer.h"

namespace {

// Calls the trailer writer, reader and repacker directly on byte vectors in memory. A packed file
// is the image, the entries' data, one record per entry, a count and the signature QVLB, so it is
// read from its end. The writer and repacker change the vector in place and must leave it
// untouched when they refuse. Files with faults are put together by hand with PutU32, because the
// writer would not produce them.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Appends the value with its lowest byte first, so 13 becomes 0D 00 00 00. The expected bytes are
// thus built without help from the writer under test.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Signature()
{
    return Bytes("QVLB");
}

TEST(Trailer, OneSchematicEntryHasA33ByteDirectory)
{
    std::vector<uint8_t> file = Bytes("MZ image bytes");
    // Taken before the append, which makes the vector longer; it is also the offset expected for
    // the first entry.
    const size_t imageBytes = file.size();
    std::string error;
    ASSERT_TRUE(AppendTrailer(file, {{"schematic.qvl", Bytes("ARCHIVE")}}, error)) << error;

    std::vector<uint8_t> expected = Bytes("MZ image bytes");
    expected.insert(expected.end(), {'A', 'R', 'C', 'H', 'I', 'V', 'E'});
    // Counted from the start of the whole file, here 14, the length of the image.
    PutU32(expected, static_cast<uint32_t>(imageBytes)); // offset, absolute
    PutU32(expected, 7);                                 // size
    for (char c : std::string("schematic.qvl"))
        expected.push_back(static_cast<uint8_t>(c));
    // The length stands after the name, so a reader coming from the end knows how far back the
    // name begins.
    PutU32(expected, 13); // name length
    PutU32(expected, 1);  // count
    for (uint8_t c : Signature())
        expected.push_back(c);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(file.size() - imageBytes - 7, 33u);
    // The directory's size depends on the names alone, so an entry with offset and size 0 gives
    // the same 33.
    EXPECT_EQ(TrailerDirectoryBytes({{"schematic.qvl", 0, 0}}), 33u);
}

TEST(Trailer, WrittenEntriesReadBackInOrder)
{
    // Covers the edges of what may be stored: an entry without data and a name of exactly the
    // longest length allowed.
    std::vector<TrailerFile> files = {
        {"schematic.qvl", Bytes("level data")},
        {"knob.png", std::vector<uint8_t>(3000, 0xAB)},
        {"empty.inf", {}},
        {std::string(kTrailerMaxNameBytes, 'n'), Bytes("x")},
    };
    std::vector<uint8_t> file(100, 0x11);
    std::string error;
    ASSERT_TRUE(AppendTrailer(file, files, error)) << error;

    TrailerDirectory dir;
    ASSERT_EQ(ReadTrailerDirectory(file, dir, error), TrailerStatus::Found) << error;
    ASSERT_EQ(dir.entries.size(), files.size());
    // The directory is the last thing in the file, so its start is the file's size less its own.
    EXPECT_EQ(dir.start, file.size() - TrailerDirectoryBytes(dir.entries));
    for (size_t i = 0; i < files.size(); ++i) {
        const TrailerEntry& e = dir.entries[i];
        EXPECT_EQ(e.name, files[i].name);
        // Must stop the test on a mismatch, because the next line reads that many bytes of the
        // file from the entry's offset.
        ASSERT_EQ(e.size, files[i].data.size());
        EXPECT_TRUE(std::equal(files[i].data.begin(), files[i].data.end(), file.begin() + e.offset)) << e.name;
    }
    EXPECT_EQ(dir.entries[0].offset, 100u);
}

TEST(Trailer, WriterRefusesWhatTheReaderCannotHold)
{
    struct Case {
        std::vector<TrailerFile> files;
        const char* why;
    };
    std::vector<TrailerFile> tooMany(kTrailerMaxEntries + 1);
    // Distinct, non-empty names leave the number of entries as the only reason for a refusal.
    for (size_t i = 0; i < tooMany.size(); ++i)
        tooMany[i].name = "e" + std::to_string(i);
    const Case cases[] = {
        {tooMany, "257 entries"},
        {{{std::string(kTrailerMaxNameBytes + 1, 'n'), {}}}, "a 1001-byte name"},
        {{{"", Bytes("data")}}, "an empty name"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = Bytes("image");
        std::string error;
        EXPECT_FALSE(AppendTrailer(file, c.files, error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
        EXPECT_EQ(file, Bytes("image")) << c.why << ": the file must stay as it was";
    }
    // The other side of the limit: exactly 256 entries, all without data, are accepted.
    std::vector<TrailerFile> most(kTrailerMaxEntries);
    for (size_t i = 0; i < most.size(); ++i)
        most[i].name = "e" + std::to_string(i);
    std::vector<uint8_t> file = Bytes("image");
    std::string error;
    EXPECT_TRUE(AppendTrailer(file, most, error)) << error;
}

// Directories that end in the signature but do not fit the file, and every cut of a good file.
TEST(Trailer, ReaderRefusesDamagedDirectories)
{
    // Builds ten data bytes and a directory with one record. The name length and count are written
    // as given, even where they contradict the name and the single record, which is how the cases
    // below lie to the reader.
    auto directory = [](uint32_t offset, uint32_t size, const std::string& name, uint32_t nameLen, uint32_t count) {
        std::vector<uint8_t> d = Bytes("0123456789");
        PutU32(d, offset);
        PutU32(d, size);
        d.insert(d.end(), name.begin(), name.end());
        PutU32(d, nameLen);
        PutU32(d, count);
        d.insert(d.end(), {'Q', 'V', 'L', 'B'});
        return d;
    };
    struct Case {
        std::vector<uint8_t> file;
        TrailerStatus status;
        const char* why;
    };
    // Promises three records, but only three bytes stand before the count, fewer than the 12 fixed
    // bytes of one record.
    std::vector<uint8_t> countOnly = Bytes("abc");
    PutU32(countOnly, 3);
    countOnly.insert(countOnly.end(), {'Q', 'V', 'L', 'B'});
    std::vector<uint8_t> tooMany;
    PutU32(tooMany, kTrailerMaxEntries + 1);
    tooMany.insert(tooMany.end(), {'Q', 'V', 'L', 'B'});
    // A count and a signature alone form a valid trailer with no entries.
    std::vector<uint8_t> emptyDirectory;
    PutU32(emptyDirectory, 0);
    emptyDirectory.insert(emptyDirectory.end(), {'Q', 'V', 'L', 'B'});
    // In the good case the data ends at 10, just where the directory begins; a size of 11 runs one
    // byte into it. In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, so a plain sum would hide the huge
    // offset. A name length of 900 is within the limit but more than the 35-byte file holds. With
    // a count of 2, the second record would have to be read out of the ten data bytes.
    const Case cases[] = {
        {directory(0, 10, "a.qvl", 5, 1), TrailerStatus::Found, "good"},
        {directory(0, 11, "a.qvl", 5, 1), TrailerStatus::Damaged, "data passes the directory"},
        {directory(0xFFFFFFF0u, 0x20, "a.qvl", 5, 1), TrailerStatus::Damaged, "offset and size overflow"},
        {directory(0, 10, "a.qvl", 5000, 1), TrailerStatus::Damaged, "name longer than 1000 bytes"},
        {directory(0, 10, "a.qvl", 900, 1), TrailerStatus::Damaged, "name reaches before the file"},
        {directory(0, 10, "a.qvl", 5, 2), TrailerStatus::Damaged, "count larger than the records"},
        {countOnly, TrailerStatus::Damaged, "records missing"},
        {tooMany, TrailerStatus::Damaged, "count above 256"},
        {emptyDirectory, TrailerStatus::Found, "count 0"},
        {Bytes("QVL"), TrailerStatus::NoSignature, "shorter than the signature"},
        {Bytes("no trailer here"), TrailerStatus::NoSignature, "no signature"},
        {{}, TrailerStatus::NoSignature, "empty file"},
    };
    for (const Case& c : cases) {
        TrailerDirectory dir;
        std::string error;
        EXPECT_EQ(ReadTrailerDirectory(c.file, dir, error), c.status) << c.why << ": " << error;
        if (c.status == TrailerStatus::Damaged) {
            EXPECT_FALSE(error.empty()) << c.why;
            // Records read before the fault was met must not be handed out either.
            EXPECT_TRUE(dir.entries.empty()) << c.why;
        }
    }

    std::vector<uint8_t> good = Bytes("image");
    std::string error;
    ASSERT_TRUE(AppendTrailer(good, {{"schematic.qvl", Bytes("abc")}, {"b.png", Bytes("defg")}}, error));
    for (size_t cut = 1; cut < good.size(); ++cut) {
        // Dropping bytes from the front keeps the end, so offsets no longer fit.
        std::vector<uint8_t> tail(good.begin() + cut, good.end());
        TrailerDirectory dir;
        // Not tied to one status: with fewer than four bytes left there is no signature at all.
        // Even a cut of one byte shows, as the last entry ends at 12 while the directory now
        // starts at 11.
        EXPECT_NE(ReadTrailerDirectory(tail, dir, error), TrailerStatus::Found) << "cut " << cut;
    }
}

TEST(Trailer, RepackKeepsOldEntriesAndReplacesByName)
{
    std::vector<uint8_t> file = Bytes("image");
    std::string error;
    ASSERT_TRUE(AppendTrailer(file, {{"schematic.qvl", Bytes("old schematic")}, {"a.png", Bytes("png a")}}, error));
    // The new schematic comes second in this call but takes the old one's first place; b.png
    // matches no old name and goes to the end.
    ASSERT_TRUE(RepackTrailer(file, {{"b.png", Bytes("png b")}, {"schematic.qvl", Bytes("new")}}, error)) << error;

    TrailerDirectory dir;
    ASSERT_EQ(ReadTrailerDirectory(file, dir, error), TrailerStatus::Found) << error;
    ASSERT_EQ(dir.entries.size(), 3u);
    const char* names[] = {"schematic.qvl", "a.png", "b.png"};
    const char* data[] = {"new", "png a", "png b"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dir.entries[i].name, names[i]);
        std::string stored(file.begin() + dir.entries[i].offset,
                           file.begin() + dir.entries[i].offset + dir.entries[i].size);
        EXPECT_EQ(stored, data[i]);
    }
    // Only one directory remains: the old one was cut off.
    std::string all(file.begin(), file.end());
    // The first match being the last four bytes proves there is one signature; none of the stored
    // data contains those letters.
    EXPECT_EQ(all.find("QVLB"), all.size() - 4);

    // A plain image gets a first trailer; a damaged one is refused and left alone.
    std::vector<uint8_t> plain = Bytes("image");
    ASSERT_TRUE(RepackTrailer(plain, {{"x.qvl", Bytes("x")}}, error));
    ASSERT_EQ(ReadTrailerDirectory(plain, dir, error), TrailerStatus::Found);
    // The directory object still held three entries from the earlier read, so this also shows that
    // a read replaces them.
    EXPECT_EQ(dir.entries.size(), 1u);
    // The count would be the letters "mage", a number far above 256.
    std::vector<uint8_t> damaged = Bytes("imageQVLB");
    EXPECT_FALSE(RepackTrailer(damaged, {{"x.qvl", Bytes("x")}}, error));
    EXPECT_NE(error.find("damaged trailer"), std::string::npos) << error;
    EXPECT_EQ(damaged, Bytes("imageQVLB"));
}

} // namespace
