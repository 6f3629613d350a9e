// The pack program, run as its own process.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>

#include "tests/support/RunProgram.h"
#include "tools/pack/Trailer.h"

namespace {

// Runs pack.exe as a separate process on small files in a scratch folder, then judges it by its
// exit code, its printed text and the bytes it leaves on disk. The fixture writes a plug-in and
// two payload files before each test, Pack starts the program, and ParseList turns the text of
// --list into rows that are checked against those bytes. One test also opens the packed file with
// the trailer reader in this process, so the listing is not the only witness.
std::vector<unsigned char> Bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

ProgramResult Pack(const std::vector<std::string>& args)
{
    return RunProgram(ToolPath("pack.exe"), args);
}

struct Listed {
    unsigned index, size, offset;
    std::string name;
};

// The rows of --list: index, size, offset, name.
std::vector<Listed> ParseList(const std::string& out)
{
    std::vector<Listed> rows;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line); // summary
    std::getline(lines, line); // column heads
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Listed row;
        fields >> row.index >> row.size >> row.offset;
        // Skips the padding before the name. The name is then read with getline, which keeps any
        // spaces inside it.
        fields >> std::ws;
        std::getline(fields, row.name);
        // The stream splits at the line feed only, so text with CR LF line ends would leave a
        // carriage return on the name and break the comparisons.
        if (!row.name.empty() && row.name.back() == '\r')
            row.name.pop_back();
        rows.push_back(row);
    }
    return rows;
}

class PackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These 31 bytes do not end in QVLB, so the packer sees an image without a trailer.
        m_plugin = Bytes("MZ stand-in for a plug-in image");
        WriteBytes(dir.Path("plugin.dll"), m_plugin);
        WriteBytes(dir.Path("demo.qvl"), Bytes("schematic archive"));
        WriteBytes(dir.Path("knob.png"), std::vector<unsigned char>(5000, 0x42));
    }
    ScratchFolder dir;
    // What plugin.dll held before the run; comparing the file with it afterwards shows that
    // packing left its input alone.
    std::vector<unsigned char> m_plugin;
};

TEST_F(PackTest, PackedTrailerListsBack)
{
    ProgramResult packed = Pack({dir.Path("plugin.dll"), dir.Path("out.dll"), "schematic.qvl=" + dir.Path("demo.qvl"),
                                 "knob.png=" + dir.Path("knob.png")});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    EXPECT_EQ(ReadBytes(dir.Path("plugin.dll")), m_plugin);

    std::vector<unsigned char> out = ReadBytes(dir.Path("out.dll"));
    // Also guards the comparison below, which reads as many bytes of the output as the input has.
    ASSERT_GT(out.size(), m_plugin.size());
    EXPECT_TRUE(std::equal(m_plugin.begin(), m_plugin.end(), out.begin())) << "the copy begins with the input";

    ProgramResult listed = Pack({"--list", dir.Path("out.dll")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<Listed> rows = ParseList(listed.out);
    ASSERT_EQ(rows.size(), 2u) << listed.out;
    EXPECT_EQ(rows[0].index, 0u);
    EXPECT_EQ(rows[0].name, "schematic.qvl");
    EXPECT_EQ(rows[0].size, 17u);
    EXPECT_EQ(rows[0].offset, m_plugin.size());
    EXPECT_EQ(rows[1].index, 1u);
    EXPECT_EQ(rows[1].name, "knob.png");
    EXPECT_EQ(rows[1].size, 5000u);
    // Data is laid end to end after the image: the schematic starts at 31 and takes 17 bytes, so
    // the picture starts at 48.
    EXPECT_EQ(rows[1].offset, m_plugin.size() + 17);
    EXPECT_EQ(std::string(out.begin() + rows[0].offset, out.begin() + rows[0].offset + rows[0].size),
              "schematic archive");

    // The listing agrees with the reader.
    TrailerDirectory trailer;
    std::string error;
    ASSERT_EQ(ReadTrailerDirectory(out.data(), out.size(), trailer, error), TrailerStatus::Found) << error;
    // The start is that of the directory, not of the data: 31 + 17 + 5000 = 5048.
    EXPECT_EQ(trailer.start, m_plugin.size() + 17 + 5000);
}

TEST_F(PackTest, OneSchematicGivesTheSmallDirectory)
{
    ProgramResult packed = Pack({dir.Path("plugin.dll"), dir.Path("out.dll"), "schematic.qvl=" + dir.Path("demo.qvl")});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    std::vector<unsigned char> out = ReadBytes(dir.Path("out.dll"));
    // The 33 bytes are offset 4, size 4, the 13 letters of the name, name length 4, count 4 and
    // signature 4. The whole file has 31 + 17 + 33 = 81 bytes.
    EXPECT_EQ(out.size(), m_plugin.size() + 17 + 33);
    EXPECT_EQ(std::string(out.end() - 4, out.end()), "QVLB");
    ProgramResult listed = Pack({"--list", dir.Path("out.dll")});
    EXPECT_NE(listed.out.find("1 entry, directory of 33 bytes"), std::string::npos) << listed.out;
}

// The output of one run is the input of the next. The old entry must keep its place and offset,
// and the new one follows it in a single list.
TEST_F(PackTest, RepackingAddsToTheExistingTrailer)
{
    ASSERT_EQ(Pack({dir.Path("plugin.dll"), dir.Path("one.dll"), "schematic.qvl=" + dir.Path("demo.qvl")}).exitCode, 0);
    std::vector<unsigned char> one = ReadBytes(dir.Path("one.dll"));
    ProgramResult packed = Pack({dir.Path("one.dll"), dir.Path("two.dll"), "knob.png=" + dir.Path("knob.png")});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    EXPECT_EQ(ReadBytes(dir.Path("one.dll")), one);
    std::vector<Listed> rows = ParseList(Pack({"--list", dir.Path("two.dll")}).out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "schematic.qvl");
    EXPECT_EQ(rows[0].offset, m_plugin.size());
    EXPECT_EQ(rows[1].name, "knob.png");
}

TEST_F(PackTest, BadArgumentsAndFilesAreRefused)
{
    // The four bytes before the signature, "end ", read as a little-endian count give 0x20646E65,
    // far above the 256 entries allowed.
    WriteBytes(dir.Path("damaged.dll"), Bytes("image with a bad end QVLB"));
    std::string longName(kTrailerMaxNameBytes + 1, 'n');
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::string plugin = dir.Path("plugin.dll"), out = dir.Path("out.dll"), qvl = dir.Path("demo.qvl");
    const Case cases[] = {
        {{}, "usage: pack"},
        {{plugin, out}, "expected PLUGIN.dll OUT.dll NAME=FILE"},
        {{plugin, out, "schematic.qvl"}, "bad entry 'schematic.qvl': expected NAME=FILE"},
        {{plugin, out, "=" + qvl}, "the name is empty"},
        {{plugin, out, "schematic.qvl="}, "expected NAME=FILE"},
        {{plugin, out, longName + "=" + qvl}, "entry name of 1001 bytes"},
        {{plugin, out, "a=" + qvl, "a=" + qvl}, "entry name 'a' is given twice"},
        {{plugin, out, "a=" + dir.Path("missing.qvl")}, "cannot open"},
        {{dir.Path("missing.dll"), out, "a=" + qvl}, "cannot open"},
        {{plugin, plugin, "a=" + qvl}, "is the input file itself"},
        {{dir.Path("damaged.dll"), out, "a=" + qvl}, "damaged trailer"},
        {{plugin, out, "--force", "a=" + qvl}, "unknown option --force"},
        {{"--list"}, "--list takes exactly one FILE"},
        {{"--list", plugin}, "has no trailer"},
        {{"--list", dir.Path("damaged.dll")}, "has a damaged trailer"},
        {{"--list", dir.Path("missing.dll")}, "cannot open"},
    };
    for (const Case& c : cases) {
        // back() must not be called on an empty list, which the first case has.
        std::string shown = c.args.empty() ? "(no arguments)" : c.args.back();
        ProgramResult r = Pack(c.args);
        EXPECT_EQ(r.exitCode, 1) << shown;
        // A part of the message is enough, since the full text may hold paths that change with the
        // scratch folder.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << ": " << r.err;
        EXPECT_FALSE(r.timedOut);
    }
    // One of the cases names the plug-in as its own output, so this would catch an overwritten
    // input.
    EXPECT_EQ(ReadBytes(plugin), m_plugin);
    EXPECT_EQ(GetFileAttributesA(out.c_str()), INVALID_FILE_ATTRIBUTES) << "no output after a refusal";

    ProgramResult help = Pack({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("pack --list FILE"), std::string::npos);
}

} // namespace
