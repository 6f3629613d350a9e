// The archive's bytes as the synth reads them: the format byte with its optional version,
// the header fields, the root module's record and the closing byte; strings in their three
// length forms and the UTF-16 form; the archive's position after every way reading ends.
#include <gtest/gtest.h>

#include <string>
#include "engine/InstModule.h"
#include "engine/Schematic.h"
#include "engine/PlayerApp.h"
#include "platform/Archive.h"
#include "tests/engine/loader/LoaderSetup.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// The archive header of the format description, up to the root level's component count.
const char* const kExampleHead =
    "FE 81 38 01 00 01 00 00 01 00 01 05 00 39 00 CB 02 9E 02 B8 02 78 02 03 00 01 00 00 00 0A 0A 00 00 00 00";
// An empty root level and the closing byte.
const char* const kEmptyLevelAndClose = "00 00 00";

ArchiveBytes Hex(const std::string& text) { return BytesFromHex(text.c_str()); }

TEST(ArchiveHeader, TestWriterWritesTheExampleHeader)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    WriteArchiveHeader(ar, ArchiveHeader());
    ArchiveBytes written(file.GetData(), file.GetData() + file.GetLength());
    ArchiveBytes example = BytesFromHex(kExampleHead);
    // One format byte, four of version, six of flags and counts, and twelve of frame words make
    // 23; the root's record starts after them.
    example.resize(23); // up to the root type id
    EXPECT_EQ(example, written);
}

struct HeaderCase {
    const char* name;
    const char* header; // everything before the root type id
    // Present only after format byte FE, low byte first: 81 38 01 00 is 0x13881, or 80001. After
    // FF there is no version and the field stays 0.
    DWORD version;
    // This and the two flags below keep the byte as read, so 7 stays 7 and is not turned into 1.
    BYTE instrument;
    BYTE noEditor;
    // Decides whether six 16-bit words follow the flags. The last two are width and height: B8 02
    // is 696 and 78 02 is 632. Without them both sizes are 0.
    BYTE hasFrame;
    int width;
    int height;
    const char* message; // "" when none
};

// In the last row the byte before the frame flag is 3. That brings a message but does not stop the
// load, so the test expects a complete root there too.
const HeaderCase kHeaderCases[] = {
    {"example", "FE 81 38 01 00 01 00 00 01 00 01 05 00 39 00 CB 02 9E 02 B8 02 78 02", 80001, 0, 1, 1, 696, 632, ""},
    {"no version", "FF 01 00 00 01 00 01 05 00 39 00 CB 02 9E 02 B8 02 78 02", 0, 0, 1, 1, 696, 632, ""},
    {"no frame words", "FF 01 00 01 00 00 00", 0, 1, 0, 0, 0, 0, ""},
    {"flags are any non-zero", "FE 02 00 00 00 00 00 07 09 00 00", 2, 7, 9, 0, 0, 0, ""},
    {"frame words sign-extended", "FF 00 00 00 00 00 01 00 00 00 00 00 00 00 00 FF FF 00 80", 0, 0, 0, 1, -1, -32768, ""},
    {"groups", "FF 00 00 01 01 03 00", 0, 1, 1, 0, 0, 0, "nGroups!=0"},
};

class HeaderTable : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTable, ReadsTheFieldsAndTheEmptyRoot)
{
    const HeaderCase& c = GetParam();
    MessageRecorder rec;
    // The root's record and the empty level are the same for each row, so a header read too short
    // or too long would shift them and show up in the checks of the root.
    ArchiveBytes bytes = Hex(std::string(c.header) + " 03 00 01 00 00 00 0A 0A 00 00 00 00" + kEmptyLevelAndClose);
    ScopedSchematicFile file(bytes);
    CSynth synth;
    synth.New();
    EXPECT_EQ(c.version, synth.m_version);
    EXPECT_EQ(c.instrument, synth.m_bInstrument);
    EXPECT_EQ(c.noEditor, synth.m_bNoEditor);
    EXPECT_EQ(c.hasFrame, synth.m_bHasFrame);
    EXPECT_EQ(c.width, synth.m_editorWidth);
    EXPECT_EQ(c.height, synth.m_editorHeight);
    EXPECT_EQ(1, synth.m_bLoaded);
    // An assertion, not an expectation, because the lines below dereference the root.
    ASSERT_NE(nullptr, synth.m_pRoot);
    EXPECT_EQ(synth.m_pRoot, synth.m_pViewModule);
    EXPECT_EQ(1, synth.m_pRoot->isRoot);
    EXPECT_EQ(0, synth.m_pRoot->GetSchematic()->m_insts.GetSize());
    EXPECT_EQ(0, synth.m_pRoot->GetSchematic()->m_links.GetSize());
    // Reading leaves the shared file back at its start, so that the next instance can read it from
    // there.
    EXPECT_EQ(0u, file.File()->GetPosition());
    if (*c.message)
        EXPECT_EQ(std::vector<std::string>{c.message}, rec.Texts());
    else
        EXPECT_TRUE(rec.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Archive, HeaderTable, ::testing::ValuesIn(kHeaderCases));

TEST(ArchiveRoot, TheRootRecordFollowsTheHeader)
{
    // Root record: instance id 7, caption "Top", position (20, 30), reserved 4 and 5,
    // front position (6, 8).
    ArchiveBytes bytes = Hex("FF 00 00 01 01 00 00 03 00 01 00 07 03 54 6F 70 14 1E 04 05 06 08 00 00 00");
    std::unique_ptr<CSynth> synth = LoadSynth(bytes);
    CInstModule* root = synth->m_pRoot;
    // The record runs in this order: type id 03 00, the bytes 01 00, instance id, caption with its
    // length, then the position bytes, where 14 and 1E are 20 and 30 in decimal.
    EXPECT_EQ(7, root->instId);
    EXPECT_EQ(CString("Top"), root->m_caption);
    EXPECT_EQ(20, root->m_x);
    EXPECT_EQ(30, root->m_y);
    EXPECT_EQ(4, root->m_reserved1);
    EXPECT_EQ(5, root->m_reserved2);
    EXPECT_EQ(6, root->m_frontX);
    EXPECT_EQ(8, root->m_frontY);
    EXPECT_EQ(CString("root"), root->m_name);
    // The module writer gives back the record as it was read.
    EXPECT_EQ(Hex("03 00 01 00 07 03 54 6F 70 14 1E 04 05 06 08 00 00"), WriteModuleRecord(root));
}

TEST(ArchiveRoot, ExampleArchiveWithAnEmptyLevel)
{
    MessageRecorder rec;
    std::unique_ptr<CSynth> synth = LoadSynth(Hex(std::string(kExampleHead) + kEmptyLevelAndClose));
    CInstModule* root = synth->m_pRoot;
    EXPECT_EQ(0, root->instId);
    EXPECT_EQ(CString(""), root->m_caption);
    EXPECT_EQ(10, root->m_x);
    EXPECT_EQ(10, root->m_y);
    EXPECT_EQ(0, root->m_frontX);
    EXPECT_EQ(0, root->m_frontY);
    EXPECT_EQ(0, synth->m_params.GetSize());
    EXPECT_TRUE(rec.Texts().empty());
    // An empty level is the two bytes 00 00.
    ArchiveBytes record = WriteModuleRecord(root);
    // A module's record ends with its level; the closing byte belongs to the archive, so it is not
    // among these last two.
    EXPECT_EQ(Hex("00 00"), ArchiveBytes(record.end() - 2, record.end()));
}

TEST(ArchiveFormat, AnyOtherFormatByteBuildsOnlyTheEmptyRoot)
{
    for (const char* format : {"00", "01", "FD", "7F"}) {
        SCOPED_TRACE(format);
        MessageRecorder rec;
        // Apart from the first byte this is a well-formed archive with a version, so only the
        // format byte can cause the refusal. Its instrument flag is 0, which lets the 1 expected
        // below prove that the default was kept.
        ArchiveBytes bytes = Hex(std::string(format) + " 81 38 01 00 01 00 00 01 00 00 03 00 01 00 00 00 0A 0A 00 00 00 00 00 00 00");
        ScopedSchematicFile file(bytes);
        CSynth synth;
        synth.New();
        EXPECT_EQ(std::vector<std::string>{"CSynth::New> old format"}, rec.Texts());
        ASSERT_NE(nullptr, synth.m_pRoot);
        EXPECT_EQ(synth.m_pRoot, synth.m_pViewModule);
        EXPECT_EQ(0, synth.m_pRoot->GetSchematic()->m_insts.GetSize());
        EXPECT_EQ(0, synth.m_bLoaded);
        EXPECT_EQ(0, synth.m_params.GetSize());
        // The defaults stand: an instrument without an editor.
        EXPECT_EQ(1, synth.m_bInstrument);
        EXPECT_EQ(1, synth.m_bNoEditor);
        EXPECT_EQ(0u, file.File()->GetPosition());
    }
}

TEST(ArchiveFormat, AMissingClosingByteEndsTheLoadWithTheArchiveException)
{
    // Here the data ends right after the empty level, so the read of the closing byte is the one
    // that fails.
    ArchiveBytes bytes = Hex(std::string(kExampleHead) + "00 00");
    ScopedSchematicFile file(bytes);
    CSynth synth;
    // The exception is caught by hand so that its cause can be checked; the flag then tells
    // whether it came at all.
    bool thrown = false;
    try {
        synth.New();
    } catch (const CArchiveException& e) {
        thrown = true;
        EXPECT_EQ(CArchiveException::endOfFile, e.m_cause);
    }
    EXPECT_TRUE(thrown);
    // The position goes back to the start on the way out through the exception as well, not just
    // after a good load.
    EXPECT_EQ(0u, file.File()->GetPosition());
    ASSERT_NE(nullptr, synth.m_pRoot);
    // The header and the root were read to their end; the parameters were not collected.
    EXPECT_EQ(1, synth.m_bLoaded);
}

TEST(ArchiveFormat, WithoutASchematicThereIsNothingToRead)
{
    // The global is put back before the test ends, or later tests would find no schematic.
    // EXPECT_THROW does not leave the function when it fails, so the restoring line is still
    // reached.
    CMemFile* previous = SchematicMemFile;
    SchematicMemFile = nullptr;
    CSynth synth;
    EXPECT_THROW(synth.New(), CArchiveException);
    SchematicMemFile = previous;
    // The root exists before anything is read, so a failed load still leaves one.
    EXPECT_NE(nullptr, synth.m_pRoot);
    EXPECT_EQ(0, synth.m_bLoaded);
}

TEST(ArchiveFormat, TwoInstancesEachReadTheWholeArchive)
{
    ArchiveBytes bytes = Hex("FF 00 00 01 01 00 00 03 00 01 00 05 01 41 0A 0A 00 00 00 00 00 00 00");
    ScopedSchematicFile file(bytes);
    CSynth first, second;
    // Both instances share one file, so the second finds caption and id only if the first has put
    // the position back.
    first.New();
    EXPECT_EQ(0u, file.File()->GetPosition());
    second.New();
    EXPECT_EQ(0u, file.File()->GetPosition());
    EXPECT_EQ(CString("A"), first.m_pRoot->m_caption);
    EXPECT_EQ(CString("A"), second.m_pRoot->m_caption);
    EXPECT_EQ(5, second.m_pRoot->instId);
}

// ---- Strings, through the root module's caption ----

ArchiveBytes RootWithCaptionBytes(const ArchiveBytes& caption)
{
    // The caption comes right after the instance id. The tail is the position 10, 10, four zero
    // bytes for the other positions, the two bytes of an empty level and the closing byte.
    return Concat({Hex("FF 00 00 01 01 00 00 03 00 01 00 00"), caption, Hex("0A 0A 00 00 00 00 00 00 00")});
}

struct CaptionCase {
    int length;
    const char* prefix;
};

// Up to 254 the length is one byte; FF announces a 16-bit length and FF FF FF a 32-bit one. The
// 16-bit form stops at 65533, because FF FE FF would be read as the UTF-16 mark and FF FF FF as
// the start of the long form. 70000 is 0x11170, written 70 11 01 00.
const CaptionCase kCaptionCases[] = {
    {0, "00"},
    {1, "01"},
    {254, "FE"},
    {255, "FF FF 00"},
    {256, "FF 00 01"},
    {65533, "FF FD FF"},
    {65534, "FF FF FF FE FF 00 00"},
    {70000, "FF FF FF 70 11 01 00"},
};

class CaptionTable : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTable, WrittenWithItsPrefixAndReadBack)
{
    const CaptionCase& c = GetParam();
    SchematicBuilder b;
    CString caption(std::string(size_t(c.length), 'c').c_str());
    b.Root()->m_caption = caption;
    ArchiveBytes record = WriteModuleRecord(b.Root());
    ArchiveBytes prefix = BytesFromHex(c.prefix);
    // Guards the iterator arithmetic below. The 5 skips the type id, the two bytes after it and
    // the instance id.
    ASSERT_GE(record.size(), 5 + prefix.size());
    EXPECT_EQ(prefix, ArchiveBytes(record.begin() + 5, record.begin() + 5 + prefix.size()));

    std::unique_ptr<CSynth> synth = LoadSynth(WriteSchematicArchive(b.Root()));
    EXPECT_EQ(c.length, synth->m_pRoot->m_caption.GetLength());
    EXPECT_EQ(caption, synth->m_pRoot->m_caption);
}

INSTANTIATE_TEST_SUITE_P(Archive, CaptionTable, ::testing::ValuesIn(kCaptionCases));

TEST(ArchiveStrings, Utf16CaptionIsConvertedAndWrittenBackOneBytePerCharacter)
{
    // FF, FE FF (the UTF-16 mark), length 3, then "Mod" in UTF-16.
    std::unique_ptr<CSynth> synth = LoadSynth(RootWithCaptionBytes(Hex("FF FE FF 03 4D 00 6F 00 64 00")));
    // The text is held with one byte per character, so writing the record again gives the short
    // form 03 4D 6F 64, not the bytes that were read.
    EXPECT_EQ(CString("Mod"), synth->m_pRoot->m_caption);
    EXPECT_EQ(Hex("03 00 01 00 00 03 4D 6F 64 0A 0A 00 00 00 00 00 00"), WriteModuleRecord(synth->m_pRoot));
}

TEST(ArchiveStrings, Utf16CaptionWithALongLength)
{
    // The second length in its u16 form: 0x0100 code units of "x".
    ArchiveBytes caption = Hex("FF FE FF FF 00 01");
    // The length counts code units, not bytes: 256 units take 512 bytes here, each with its low
    // byte first.
    for (int i = 0; i < 256; ++i) {
        caption.push_back(0x78);
        caption.push_back(0x00);
    }
    std::unique_ptr<CSynth> synth = LoadSynth(RootWithCaptionBytes(caption));
    EXPECT_EQ(CString(std::string(256, 'x').c_str()), synth->m_pRoot->m_caption);
}

struct BadLengthCase {
    const char* name;
    // A length prefix with too little data behind it: 40 promises 64 characters and two follow. A
    // UTF-16 length of 0x80000000 doubles to 2^32 bytes, which is 0 in 32 bits, so a check made
    // after a wrapped doubling would let it pass.
    const char* caption;
};

// Lengths that no data behind them can hold: each ends the load with the archive
// exception before anything is allocated for them.
const BadLengthCase kBadLengthCases[] = {
    {"u8 beyond the data", "40 41 42"},
    {"u16 beyond the data", "FF 00 F0 41"},
    {"u32 beyond the data", "FF FF FF F0 FF FF FF"},
    {"u32 of 4 GB", "FF FF FF FF FF FF FF"},
    {"UTF-16 length beyond the data", "FF FE FF 80 41 00"},
    {"UTF-16 u32 length that doubles past 32 bits", "FF FE FF FF FF FF 00 00 00 80 41 00"},
    {"prefix cut short", "FF FF"},
};

class BadLengthTable : public ::testing::TestWithParam<BadLengthCase> {};

TEST_P(BadLengthTable, EndsTheLoadWithTheArchiveException)
{
    // The archive stops after the caption bytes, so nothing behind them can make up for a length
    // that is too large.
    ArchiveBytes bytes = Concat({Hex("FF 00 00 01 01 00 00 03 00 01 00 00"), BytesFromHex(GetParam().caption)});
    ScopedSchematicFile file(bytes);
    CSynth synth;
    EXPECT_THROW(synth.New(), CArchiveException);
    EXPECT_EQ(0u, file.File()->GetPosition());
}

INSTANTIATE_TEST_SUITE_P(Archive, BadLengthTable, ::testing::ValuesIn(kBadLengthCases));

} // namespace
