// The data trailer: directory reading with its result codes, the start-up messages,
// extraction of schematics and images, and damaged directories from untrusted files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "engine/NamedImage.h"
#include "engine/PlayerApp.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TrailerBuilder.h"
#include "tools/pack/Trailer.h"

namespace {
// Puts files with a data trailer on disk, lets theApp read or extract them, and checks the result
// code, the entry table, the schematic and the image list. A file consists of image bytes, the
// entries' data, the directory records, their count and, in its last four bytes, the signature.
// Good files come from the packer's code or from TrailerBuilder, whose fields can be changed to
// make damaged ones. The schematic and the image list are globals, so image tests compare with the
// size found at their start.
const char* const kOutsideMessage = "CPlayerApp::LoadEmbeddedFile> offset+size<=length";

// GDI+ is started for the image tests as the first instance would start it.
class TrailerTest : public testing::Test {
protected:
    void SetUp() override { theApp.StartOnce(); }
    void TearDown() override { theApp.ReleaseOnce(); }

    std::string Schematic() const
    {
        if (!SchematicMemFile)
            return "<none>";
        const BYTE* data = SchematicMemFile->GetData();
        return std::string(reinterpret_cast<const char*>(data), size_t(SchematicMemFile->GetLength()));
    }

    // Extracts the entries of the file's trailer; returns the result code.
    int Extract(const std::vector<uint8_t>& bytes)
    {
        TempFile file("extract.dll");
        // EXPECT and not ASSERT, because ASSERT can only leave a function that returns void.
        EXPECT_TRUE(WriteBytes(file.Path(), bytes));
        return theApp.ExtractEmbeddedFilesFrom(file.c_str(), nullptr, nullptr);
    }
    int Extract(const TrailerBuilder& trailer) { return Extract(trailer.Bytes()); }
};

// A file of 16 image bytes with a trailer of the files, appended by the packer's code.
std::vector<uint8_t> Packed(const std::vector<TrailerFile>& files)
{
    // These filler bytes put the data of the first entry at offset 16, the number the tests count
    // from.
    std::vector<uint8_t> bytes(16, 0xCC);
    std::string error;
    EXPECT_TRUE(AppendTrailer(bytes, files, error)) << error;
    return bytes;
}

// A 3 by 2 bitmap file, 24 bits per pixel, rows bottom-up and padded to 4 bytes.
std::vector<uint8_t> SmallBmp()
{
    // Written here as red, green, blue with the top row first. The file needs blue, green, red
    // with the bottom row first, so the loops below turn both orders round.
    const uint8_t rgb[2][3][3] = {
        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},     // y = 0
        {{255, 255, 255}, {0, 0, 0}, {10, 20, 30}}, // y = 1
    };
    std::vector<uint8_t> out;
    // Both helpers write the low byte first, as the bitmap format requires.
    auto u16 = [&out](uint32_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    // Three pixels of 3 bytes make 9, padded to 12 per row. With 54 header bytes the whole file
    // has 54 + 24 = 78 bytes.
    const uint32_t rowBytes = 12, imageBytes = rowBytes * 2, headerBytes = 14 + 40;
    out.push_back('B');
    out.push_back('M');
    // The last field of this line, at byte 10, is the offset of the pixels; on the next line the
    // height lands at byte 22. UndecodableImageGetsAnEmptyRecord overwrites these two bytes by
    // number, so the layout must stay as it is.
    u32(headerBytes + imageBytes); u16(0); u16(0); u32(headerBytes);
    u32(40); u32(3); u32(2); u16(1); u16(24); u32(0); u32(imageBytes); u32(2835); u32(2835); u32(0); u32(0);
    for (int y = 1; y >= 0; --y) {
        for (int x = 0; x < 3; ++x) {
            out.push_back(rgb[y][x][2]);
            out.push_back(rgb[y][x][1]);
            out.push_back(rgb[y][x][0]);
        }
        for (uint32_t pad = 9; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}
}

TEST_F(TrailerTest, OneSchematicEntryHasA33ByteDirectoryAndReadsBack)
{
    std::vector<uint8_t> bytes = Packed({{"schematic.qvl", BytesOf("ARCHIVE")}});
    // Without the 16 image bytes and the 7 bytes of data, 33 are left: 13 for the name, 12 for the
    // record's name length, size and offset, 4 for the count and 4 for the signature.
    EXPECT_EQ(bytes.size() - 16 - 7, 33u);

    TempFile file("one.dll");
    ASSERT_TRUE(WriteBytes(file.Path(), bytes));
    EXPECT_EQ(theApp.ReadTrailer(file.c_str()), kTrailerOk);
    ASSERT_EQ(theApp.GetEntryCount(), 1u);
    EXPECT_STREQ(theApp.GetEntry(0).name, "schematic.qvl");
    EXPECT_EQ(theApp.GetEntry(0).size, 7u);
    // Offsets count from the start of the file, not from the start of the trailer.
    EXPECT_EQ(theApp.GetEntry(0).offset, 16u);
}

// The test builder writes what the packer writes, so its damaged variants differ from a
// packed file only in the fields a test changes.
TEST_F(TrailerTest, TestBuilderWritesWhatThePackerWrites)
{
    TrailerBuilder trailer;
    trailer.AddEntry("schematic.qvl", BytesOf("ARCHIVE"));
    trailer.AddEntry("knob.png", std::vector<uint8_t>(300, 0xAB));
    // An entry without data, one of two edge cases here; the other is the builder without entries,
    // compared below.
    trailer.AddEntry("x", BytesOf(""));
    EXPECT_EQ(trailer.Bytes(), Packed({{"schematic.qvl", BytesOf("ARCHIVE")},
                                       {"knob.png", std::vector<uint8_t>(300, 0xAB)},
                                       {"x", {}}}));
    EXPECT_EQ(TrailerBuilder().Bytes(), Packed({}));
}

TEST_F(TrailerTest, RecordsKeepTheirOrderNamesSizesAndOffsets)
{
    TrailerBuilder trailer;
    trailer.AddEntry("a.png", BytesOf("12"));
    trailer.AddEntry("", BytesOf("")); // an empty name, which the packer does not write
    trailer.AddEntry("third.xml", BytesOf("12345"));
    TempFile file("three.dll");
    ASSERT_TRUE(trailer.Write(file.Path()));
    ASSERT_EQ(theApp.ReadTrailer(file.c_str()), kTrailerOk);
    ASSERT_EQ(theApp.GetEntryCount(), 3u);
    struct Expect { const char* name; UINT size; UINT offset; };
    // Each offset is the one before plus its size: 16, then 16 + 2 = 18, and 18 again because the
    // middle entry has no data.
    const Expect rows[] = {{"a.png", 2, 16}, {"", 0, 18}, {"third.xml", 5, 18}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(theApp.GetEntry(i).name, rows[i].name);
        EXPECT_EQ(theApp.GetEntry(i).size, rows[i].size);
        EXPECT_EQ(theApp.GetEntry(i).offset, rows[i].offset);
    }
}

// Every damaged or missing directory leaves the table cleared and is reported by its code.
TEST_F(TrailerTest, ResultCodesOfGoodBadAndDamagedDirectories)
{
    using Build = std::function<std::vector<uint8_t>()>;
    auto good = [] {
        TrailerBuilder t;
        t.AddEntry("schematic.qvl", BytesOf("ARCHIVE"));
        return t;
    };
    // Gives back a function, so that the bytes of a case are built only when the loop reaches it.
    // The captures are copies because that function outlives the parameters of this call.
    auto edited = [good](std::function<void(TrailerBuilder&)> edit) {
        return [good, edit] {
            TrailerBuilder t = good();
            edit(t);
            return t.Bytes();
        };
    };
    // Shortens the file from the front, leaving its end as it is. Dropping 16 + 7 bytes leaves
    // just the 33 bytes of the directory, which still reads; dropping 4 more cuts into the first
    // record, and the directory is refused.
    auto cut = [good](size_t dropFront) {
        return [good, dropFront] {
            std::vector<uint8_t> bytes = good().Bytes();
            return std::vector<uint8_t>(bytes.begin() + long(dropFront), bytes.end());
        };
    };
    // 256 entries are the most that a directory may have. With 257 it is refused as a whole, not
    // cut down to 256.
    auto manyEntries = [](int count) {
        return [count] {
            TrailerBuilder t;
            for (int i = 0; i < count; ++i)
                t.AddEntry("e" + std::to_string(i), BytesOf("x"));
            return t.Bytes();
        };
    };
    struct Case { const char* what; Build bytes; int code; UINT count; };
    // A file too short for a signature counts as a bad signature; one with the signature but less
    // than a whole count before it is a bad directory. Count 0 has its own code, even when records
    // are present. The name length 0xFFFFFFF8 tests 32-bit arithmetic: adding 12 to it would wrap
    // to 4 and pass for a small number.
    const Case cases[] = {
        {"packed", [] { return Packed({{"schematic.qvl", BytesOf("ARCHIVE")}}); }, kTrailerOk, 1},
        {"empty file", [] { return std::vector<uint8_t>(); }, kTrailerBadSignature, 0},
        {"three bytes", [] { return BytesOf("VLB"); }, kTrailerBadSignature, 0},
        {"signature only", [] { return BytesOf("QVLB"); }, kTrailerBadDirectory, 0},
        {"signature and part of a count", [] { return std::vector<uint8_t>{1, 0, 'Q', 'V', 'L', 'B'}; },
         kTrailerBadDirectory, 0},
        {"bad signature", edited([](TrailerBuilder& t) { t.SetSignature("QVLX"); }), kTrailerBadSignature, 0},
        {"lower-case signature", edited([](TrailerBuilder& t) { t.SetSignature("qvlb"); }), kTrailerBadSignature, 0},
        {"count 0", [] { return Packed({}); }, kTrailerEmpty, 0},
        {"count 0 after records", edited([](TrailerBuilder& t) { t.SetCount(0); }), kTrailerEmpty, 0},
        {"256 entries", manyEntries(256), kTrailerOk, 256},
        {"257 entries", manyEntries(257), kTrailerBadDirectory, 0},
        {"count 0xFFFFFFFF", edited([](TrailerBuilder& t) { t.SetCount(0xFFFFFFFFu); }), kTrailerBadDirectory, 0},
        {"count beyond the records", edited([](TrailerBuilder& t) { t.SetCount(200); }), kTrailerBadDirectory, 0},
        {"name length 1004", edited([](TrailerBuilder& t) {
             // The name really has 1000 + 4 letters, so it is the limit of 1000 that refuses it
             // and not a lack of bytes.
             t.RecordAt(0).name = std::string(1000, 'n') + ".qvl";
             t.RecordAt(0).nameLength = 1004; }), kTrailerBadDirectory, 0},
        {"name length 1001", edited([](TrailerBuilder& t) {
             // One letter over the limit; a name of exactly 1000 is accepted in a test further
             // down.
             t.RecordAt(0).name = std::string(1001, 'n');
             t.RecordAt(0).nameLength = 1001; }), kTrailerBadDirectory, 0},
        {"name length past the file start", edited([](TrailerBuilder& t) { t.RecordAt(0).nameLength = 900; }),
         kTrailerBadDirectory, 0},
        {"name length that wraps", edited([](TrailerBuilder& t) { t.RecordAt(0).nameLength = 0xFFFFFFF8u; }),
         kTrailerBadDirectory, 0},
        {"directory longer than the file", cut(16 + 7 + 4), kTrailerBadDirectory, 0},
        {"records start at the file start", cut(16 + 7), kTrailerOk, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFile file("case.dll");
        ASSERT_TRUE(WriteBytes(file.Path(), c.bytes()));
        EXPECT_EQ(theApp.ReadTrailer(file.c_str()), c.code);
        EXPECT_EQ(theApp.GetEntryCount(), c.count);
        // Entry 0 can be asked for even when the count is 0, and must then be blank and not show
        // parts of a refused directory.
        if (c.count == 0) {
            EXPECT_STREQ(theApp.GetEntry(0).name, "");
            EXPECT_EQ(theApp.GetEntry(0).size, 0u);
        }
    }
}

TEST_F(TrailerTest, NameOfExactlyThousandBytesIsRead)
{
    TrailerBuilder trailer;
    // 996 + 4 = 1000 letters, the longest name accepted. Comparing the whole string shows that
    // nothing was cut off.
    std::string name = std::string(996, 'n') + ".qvl";
    trailer.AddEntry(name, BytesOf("A"));
    TempFile file("long.dll");
    ASSERT_TRUE(trailer.Write(file.Path()));
    ASSERT_EQ(theApp.ReadTrailer(file.c_str()), kTrailerOk);
    EXPECT_EQ(std::string(theApp.GetEntry(0).name), name);
}

TEST_F(TrailerTest, DamagedDirectoryAfterAGoodOneClearsTheTable)
{
    TrailerBuilder good;
    good.AddEntry("schematic.qvl", BytesOf("ARCHIVE"));
    TempFile goodFile("good.dll");
    ASSERT_TRUE(good.Write(goodFile.Path()));
    ASSERT_EQ(theApp.ReadTrailer(goodFile.c_str()), kTrailerOk);

    TrailerBuilder damaged;
    for (int i = 0; i < 3; ++i)
        damaged.AddEntry("e.qvl", BytesOf("x"));
    damaged.RecordAt(0).nameLength = 5000; // the last two records read well, the first does not
    TempFile damagedFile("damaged.dll");
    ASSERT_TRUE(damaged.Write(damagedFile.Path()));
    EXPECT_EQ(theApp.ReadTrailer(damagedFile.c_str()), kTrailerBadDirectory);
    EXPECT_EQ(theApp.GetEntryCount(), 0u);
    // The good file filled entry 0, and the last two records of the damaged one are readable, so
    // all three places are checked for remains.
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(theApp.GetEntry(i).name, "");
}

TEST_F(TrailerTest, MissingFileGivesCannotOpen)
{
    EXPECT_EQ(theApp.ReadTrailer("C:\\no such folder\\none.dll"), kTrailerCannotOpen);
    // Extraction reads the directory first and hands on the code of a failed reading.
    EXPECT_EQ(theApp.ExtractEmbeddedFilesFrom("C:\\no such folder\\none.dll", nullptr, nullptr),
              kTrailerCannotOpen);
}

TEST_F(TrailerTest, StartUpMessagesOfTheResultCodes)
{
    TrailerBuilder badSignature;
    badSignature.SetSignature("XXXX");
    TrailerBuilder empty;
    TrailerBuilder damaged;
    // Claims 1000 records in a file that has none.
    damaged.SetCount(1000);
    TrailerBuilder good;
    good.AddEntry("notes.inf", BytesOf("text"));
    struct Case { const char* what; const TrailerBuilder* trailer; std::vector<std::string> messages; };
    const Case cases[] = {
        {"bad signature", &badSignature, {"Invalid signature"}},
        {"count 0", &empty, {"Nothing to do"}},
        {"damaged", &damaged, {"Invalid directory"}},
        {"good", &good, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFile file("messages.dll");
        ASSERT_TRUE(c.trailer->Write(file.Path()));
        // A new recorder for each case, so the texts compared are those of this one load.
        MessageRecorder rec;
        theApp.LoadTrailerFrom(file.c_str());
        EXPECT_EQ(rec.Texts(), c.messages);
    }
    // A file that cannot be opened is passed over without a message, unlike the three bad trailers
    // above.
    MessageRecorder rec;
    theApp.LoadTrailerFrom("C:\\no such folder\\none.dll");
    EXPECT_TRUE(rec.Texts().empty());
}

TEST_F(TrailerTest, SchematicIsCopiedIntoANewMemoryFileAtPositionZero)
{
    TrailerBuilder trailer;
    // The literal is split after \xFF because a hex escape takes in every hex digit that follows:
    // the A of ARCHIVE would become part of it.
    trailer.AddEntry("schematic.qvl", BytesOf("\xFF" "ARCHIVE"));
    ASSERT_EQ(Extract(trailer), kTrailerOk);
    ASSERT_NE(SchematicMemFile, nullptr);
    // Whoever reads the file next begins at its current position, so it must not be left behind
    // the copied bytes.
    EXPECT_EQ(SchematicMemFile->GetPosition(), 0u);
    EXPECT_EQ(Schematic(), "\xFF" "ARCHIVE");
}

TEST_F(TrailerTest, OfTwoSchematicsTheLowerIndexStays)
{
    // Entries are handled from the last to the first: SECOND is loaded, then FIRST takes its
    // place.
    ASSERT_EQ(Extract(Packed({{"first.qvl", BytesOf("FIRST")}, {"second.qvl", BytesOf("SECOND")}})), kTrailerOk);
    EXPECT_EQ(Schematic(), "FIRST");
}

// The extension is the last four characters, compared exactly: capitals, short names and
// other extensions load nothing.
TEST_F(TrailerTest, OnlyExactLowerCaseExtensionsAreLoaded)
{
    // Loaded first, so that the ignored names below have a schematic they could wrongly replace.
    ASSERT_EQ(Extract(Packed({{"schematic.qvl", BytesOf("KEPT")}})), kTrailerOk);
    int images = ImageList.GetSize();

    const char* const ignored[] = {"SCHEMATIC.QVL", "logo.PNG", "logo.Bmp", "qvl", "a.qv", ".qv", "x.inf",
                                   "x.xml", "x.txt", "x.qvl.bak", "x.jpeg"};
    for (const char* name : ignored) {
        SCOPED_TRACE(name);
        MessageRecorder rec;
        // Every ignored name carries a good bitmap, so it is the name and not the content that
        // keeps the image out of the list.
        ASSERT_EQ(Extract(Packed({{name, SmallBmp()}})), kTrailerOk);
        EXPECT_EQ(Schematic(), "KEPT");
        EXPECT_EQ(ImageList.GetSize(), images);
        EXPECT_TRUE(rec.Texts().empty());
    }
    TrailerBuilder emptyName; // a name of no characters at all
    emptyName.AddEntry("", BytesOf("NONE"));
    ASSERT_EQ(Extract(emptyName), kTrailerOk);
    EXPECT_EQ(Schematic(), "KEPT");
    // A name that is nothing but the extension is long enough: four characters are all that is
    // compared.
    ASSERT_EQ(Extract(Packed({{".qvl", BytesOf("FOUR")}})), kTrailerOk);
    EXPECT_EQ(Schematic(), "FOUR");
}

TEST_F(TrailerTest, EntriesOutsideTheFileAreSkippedAndTheOthersLoaded)
{
    struct Case { const char* what; uint32_t offset; uint32_t size; };
    // In the third case 0xFFFFFF00 + 0x200 is 0x100000100, of which 32 bits would keep only 0x100,
    // so the sum has to be judged in a wider type. The size in the last case would read as -1 in a
    // signed int.
    const Case cases[] = {
        {"offset past the end", 100000, 4},
        {"size past the end", 16, 100000},
        {"offset plus size wraps in 32 bits", 0xFFFFFF00u, 0x200u},
        {"size 0xFFFFFFFF", 0, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrailerBuilder trailer;
        trailer.AddEntry("good.qvl", BytesOf("GOOD"));
        // The bad entry has the higher index and is therefore met first. It must cost one message
        // and not stop good.qvl from being loaded after it.
        trailer.AddEntry("bad.qvl", BytesOf("BAD!"));
        trailer.RecordAt(1).offset = c.offset;
        trailer.RecordAt(1).size = c.size;
        MessageRecorder rec;
        ASSERT_EQ(Extract(trailer), kTrailerOk);
        EXPECT_EQ(Schematic(), "GOOD");
        EXPECT_EQ(rec.Texts(), std::vector<std::string>{kOutsideMessage});
    }
}

TEST_F(TrailerTest, DataMayLieAnywhereInTheFileEvenInsideTheDirectory)
{
    TrailerBuilder trailer;
    trailer.AddEntry("schematic.qvl", BytesOf("ARCHIVE"));
    // Built once just to learn the length. Offset and size have a fixed width, so changing them
    // below does not move the signature.
    std::vector<uint8_t> bytes = trailer.Bytes();
    trailer.RecordAt(0).offset = uint32_t(bytes.size() - 4); // the signature itself
    trailer.RecordAt(0).size = 4;
    ASSERT_EQ(Extract(trailer), kTrailerOk);
    EXPECT_EQ(Schematic(), "QVLB");
}

TEST_F(TrailerTest, DamagedDirectoryLoadsNothing)
{
    TrailerBuilder before;
    before.AddEntry("schematic.qvl", BytesOf("KEPT"));
    ASSERT_EQ(Extract(before), kTrailerOk);
    TrailerBuilder damaged;
    damaged.AddEntry("schematic.qvl", BytesOf("NEW"));
    damaged.AddEntry("other.qvl", BytesOf("NEWER"));
    // Only the first record is damaged. other.qvl could be read, but nothing may be extracted
    // before the whole directory has been accepted, so KEPT stays.
    damaged.RecordAt(0).nameLength = 2000;
    EXPECT_EQ(Extract(damaged), kTrailerBadDirectory);
    EXPECT_EQ(Schematic(), "KEPT");
}

TEST_F(TrailerTest, NotificationFollowsEachEntryFromLastToFirst)
{
    TrailerBuilder trailer;
    trailer.AddEntry("a.inf", BytesOf("1"));
    trailer.AddEntry("b.xml", BytesOf("2"));
    trailer.AddEntry("c.txt", BytesOf("3"));
    TempFile file("notify.dll");
    ASSERT_TRUE(trailer.Write(file.Path()));
    std::vector<std::string> seen;
    // The lambda captures nothing; the list reaches it through the context pointer, which must be
    // the address of a vector of the type named in the cast.
    auto notify = [](const EmbeddedFileEntry& entry, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(entry.name.GetString());
    };
    ASSERT_EQ(theApp.ExtractEmbeddedFilesFrom(file.c_str(), notify, &seen), kTrailerOk);
    // None of the three extensions is one that gets loaded, so the notification also comes for
    // entries that are passed over.
    EXPECT_EQ(seen, (std::vector<std::string>{"c.txt", "b.xml", "a.inf"}));
}

TEST_F(TrailerTest, ImageIsDecodedAndCopiedPixelByPixel)
{
    // The list may already hold images, so the new one is looked for at the old size and not at
    // index 0.
    int before = ImageList.GetSize();
    ASSERT_EQ(Extract(Packed({{"logo.bmp", SmallBmp()}})), kTrailerOk);
    ASSERT_EQ(ImageList.GetSize(), before + 1);
    auto* image = static_cast<CNamedImage*>(ImageList.GetAt(before));
    EXPECT_STREQ(image->m_name, "logo.bmp");
    ASSERT_NE(image->m_pBitmap, nullptr);
    EXPECT_EQ(image->m_pBitmap->GetWidth(), 3u);
    EXPECT_EQ(image->m_pBitmap->GetHeight(), 2u);
    struct Probe { int x, y; Gdiplus::ARGB argb; };
    // The bitmap has no alpha, so each pixel must come out opaque, with 0xFF in the top byte. The
    // colour 10, 20, 30 reads 0x0A141E, and since its three parts differ, swapped colour bytes
    // would show.
    const Probe probes[] = {{0, 0, 0xFFFF0000}, {1, 0, 0xFF00FF00}, {2, 0, 0xFF0000FF},
                            {0, 1, 0xFFFFFFFF}, {1, 1, 0xFF000000}, {2, 1, 0xFF0A141E}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        Gdiplus::Color color;
        ASSERT_EQ(image->m_pBitmap->GetPixel(p.x, p.y, &color), Gdiplus::Ok);
        EXPECT_EQ(color.GetValue(), p.argb);
    }
}

TEST_F(TrailerTest, ImagesAreAppendedFromTheLastEntryToTheFirst)
{
    int before = ImageList.GetSize();
    // two.bmp has the highest index and is appended first. The schematic between the images takes
    // no place in the list.
    ASSERT_EQ(Extract(Packed({{"one.bmp", SmallBmp()}, {"schematic.qvl", BytesOf("S")}, {"two.bmp", SmallBmp()}})),
              kTrailerOk);
    ASSERT_EQ(ImageList.GetSize(), before + 2);
    EXPECT_STREQ(static_cast<CNamedImage*>(ImageList.GetAt(before))->m_name, "two.bmp");
    EXPECT_STREQ(static_cast<CNamedImage*>(ImageList.GetAt(before + 1))->m_name, "one.bmp");
}

TEST_F(TrailerTest, UndecodableImageGetsAnEmptyRecord)
{
    std::vector<uint8_t> pixelsPastTheEnd = SmallBmp();
    // Byte 10 is the low byte of the pixel offset, so 54 becomes 255 in a file of 78 bytes.
    pixelsPastTheEnd[10] = 0xFF; // the pixel offset lies beyond the file: never decoded
    std::vector<uint8_t> rowsPastTheEnd = SmallBmp();
    // Byte 22 is the low byte of the height: the header now claims 200 * 12 = 2400 bytes of rows
    // where 24 are present.
    rowsPastTheEnd[22] = 200;    // 200 rows of 12 bytes in a 78-byte file
    const std::vector<uint8_t> payloads[] = {BytesOf("not an image at all"), {}, pixelsPastTheEnd, rowsPastTheEnd};
    for (const std::vector<uint8_t>& payload : payloads) {
        SCOPED_TRACE(payload.size());
        TrailerBuilder trailer;
        trailer.AddEntry("broken.png", payload);
        int before = ImageList.GetSize();
        ASSERT_EQ(Extract(trailer), kTrailerOk);
        // An image that cannot be decoded still takes its place in the list, with its name and a
        // bitmap of 0 by 0, so code that uses the record finds a bitmap object and not a null
        // pointer.
        ASSERT_EQ(ImageList.GetSize(), before + 1);
        auto* image = static_cast<CNamedImage*>(ImageList.GetAt(before));
        EXPECT_STREQ(image->m_name, "broken.png");
        ASSERT_NE(image->m_pBitmap, nullptr);
        EXPECT_EQ(image->m_pBitmap->GetWidth(), 0u);
        EXPECT_EQ(image->m_pBitmap->GetHeight(), 0u);
    }
}
