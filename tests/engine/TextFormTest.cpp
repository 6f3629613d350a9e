// The XML-like text form in its three variants, and its helpers.
#include <gtest/gtest.h>

#include <string>
#include "engine/XmlWriter.h"
#include "platform/File.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// Writes one small network in three text forms, as a string, as raw bytes and through a text file,
// and compares the output with the expected text. The fixture builds the network afresh for each
// test that uses it, and the depth passed to a writer sets the indentation, two blanks per level.
// The last tests take the helpers for replacing, indenting and writing attributes on their own.
class CPlain : public CInst {
public:
    using CInst::CInst;
};

// root level: module1 at (3, 4) holding a floatInput port linked to a floatOutput port,
// and a plain component that has no writer of its own.
class TextFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = b.AddModule(b.Root(), 3, 4);
        // The front position differs from x and y, so a writer that mixed up the two pairs would
        // show in the text.
        module->m_frontX = 7;
        module->m_frontY = 8;
        CInstAllIn* in = b.AddInputPort(module, "floatInput");
        in->m_x = 1;
        in->m_y = 2;
        CInstAllOut* out = b.AddOutputPort(module, "floatOutput");
        out->m_x = 9;
        out->m_y = 2;
        module->RebuildConnectors();
        b.Link(in, 0, out, 0);
        b.Add<CPlain>(b.Root(), nullptr);
    }
    SchematicBuilder b;
    CInstModule* module = nullptr;
};

TEST_F(TextFormTest, TheStringVariantOfASmallNestedLevel)
{
    int depth = 0;
    CString text = b.Root()->GetSchematic()->WriteXmlText(depth);
    EXPECT_EQ(0, depth);
    // The string form is the shortest of the three: it leaves out the front position, the elements
    // of the two ports and the plain component, yet the link still names both ports.
    EXPECT_STREQ("<schematic>\n"
                 "  <module name=\"module1\" caption=\"\" panelVisible=\"true\" nameVisible=\"true\" x=\"3\" y=\"4\" >\n"
                 "    <schematic>\n"
                 "      <Link start=\"floatInput1:Out0\" end=\"floatOutput1:In0\" />\n"
                 "    </schematic>\n"
                 "  </module>\n"
                 "</schematic>\n",
                 text.GetString());
}

TEST_F(TextFormTest, TheRawVariantEndsLinesWithCrLfAndWritesNoZeroByte)
{
    CMemFile file;
    int depth = 0;
    b.Root()->GetSchematic()->WriteXmlPanel(&file, depth);
    // Built from pointer and length, so a stray zero byte would be kept and found. Built from the
    // pointer alone, the string would end at that byte and hide it.
    std::string text(reinterpret_cast<const char*>(file.GetData()), size_t(file.GetLength()));
    EXPECT_EQ(std::string::npos, text.find('\0'));
    // Compared with the string form, this one adds frontx and fronty, an element for each port and
    // an inst element for the component without a writer.
    EXPECT_EQ("<schematic>\r\n"
              "  <module name=\"module1\" caption=\"\" panelVisible=\"true\" nameVisible=\"true\" x=\"3\" y=\"4\""
              " frontx=\"7\" fronty=\"8\" >\r\n"
              "    <schematic>\r\n"
              "      <TriggerIn name=\"floatInput1\" x=\"1\" y=\"2\" />\r\n"
              "      <TriggerOut name=\"floatOutput1\" x=\"9\" y=\"2\" />\r\n"
              "      <Link start=\"floatInput1:Out0\" end=\"floatOutput1:In0\" />\r\n"
              "    </schematic>\r\n"
              "  </module>\r\n"
              "  <inst>\r\n"
              "    <!-- not yet implemented -->\r\n"
              "  </inst>\r\n"
              "</schematic>\r\n",
              text);
    // Looks at each line feed in turn. The index at - 1 stays in range because the text does not
    // begin with a line feed.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        EXPECT_EQ('\r', text[at - 1]);
}

TEST_F(TextFormTest, TheTextFileVariantWritesTheSameElements)
{
    char dir[MAX_PATH];
    // The path comes back with a backslash at its end, so the file name can be appended directly.
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + "ravelbox_textform_test.txt";
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        // Depth 1 indents the module by two blanks although it is written on its own, without the
        // root's schematic element around it.
        int depth = 1;
        module->WriteXml(&file, depth);
        EXPECT_EQ(1, depth);
        file.Close();
    }
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    std::vector<std::string> lines;
    CString line;
    // ReadString hands over each line without its line end, so the expected rows have none. The
    // front position is missing from them too, unlike in the raw form.
    while (file.ReadString(line))
        lines.push_back(line.GetString());
    file.Close();
    DeleteFileA(path.c_str());
    EXPECT_EQ((std::vector<std::string>{
                  "  <module name=\"module1\" caption=\"\" panelVisible=\"true\" nameVisible=\"true\" x=\"3\" y=\"4\" >",
                  "    <schematic>",
                  "      <TriggerIn name=\"floatInput1\" x=\"1\" y=\"2\" />",
                  "      <TriggerOut name=\"floatOutput1\" x=\"9\" y=\"2\" />",
                  "      <Link start=\"floatInput1:Out0\" end=\"floatOutput1:In0\" />",
                  "    </schematic>",
                  "  </module>",
              }),
              lines);
}

TEST_F(TextFormTest, AComponentWithoutWritersGivesNothingAsAString)
{
    // The fixture adds the module first and the plain component second, hence index 1.
    CInst* plain = b.Root()->GetSchematic()->m_insts.GetAt(1);
    int depth = 2;
    EXPECT_EQ(CString(""), plain->WriteXmlText(depth));
    EXPECT_EQ(2, depth);
}

TEST_F(TextFormTest, CaptionsAreWrittenUnescaped)
{
    module->m_caption = "a \"quoted\" <&> caption";
    // A zero in either flag is written as false; the fixture's module, where they are not touched,
    // gives true.
    module->nameVisible = 0;
    module->panelVisible = 0;
    int depth = 2;
    CString text = module->WriteXmlText(depth);
    // Find answers the index of the match, so 0 means that the text begins with the module
    // element, four blanks in for depth 2. The two checks below ask for more than 0, since -1
    // would mean not found.
    EXPECT_EQ(0, text.Find("    <module name=\"module1\" caption=\"a \"quoted\" <&> caption\" panelVisible=\"false\""
                           " nameVisible=\"false\""));
    EXPECT_LT(0, text.Find("\n      <schematic>\n"));
    EXPECT_LT(0, text.Find("\n    </module>\n"));
}

TEST_F(TextFormTest, ALinkWithoutAnEndWritesNothing)
{
    CLink* link = module->GetSchematic()->m_links.GetAt(0);
    // One missing end must silence both forms: an empty string and a file of length 0, not an
    // element with an empty attribute.
    link->SetInput(nullptr);
    int depth = 0;
    EXPECT_EQ(CString(""), link->WriteXmlText(depth));
    CMemFile file;
    link->WriteXmlPanel(&file, depth);
    EXPECT_EQ(0u, file.GetLength());
}

struct ReplaceRow {
    const char* text;
    const char* what;
    const char* with;
    const char* result;
};

// In the first row the match at 0 uses up two letters of aaa, which leaves one a and gives ba. An
// empty replacement deletes the matches, and an empty search text, which has no place of its own
// to match, gives the text back unchanged.
const ReplaceRow kReplaceRows[] = {
    {"aaa", "aa", "b", "ba"},
    {"line\r\nnext", "\r\n", "\\n", "line\\nnext"},
    {"say \"hi\"", "\"", "\\q", "say \\qhi\\q"},
    {"line\\nnext", "\\n", "\r\n", "line\r\nnext"},
    {"abc", "x", "y", "abc"},
    {"", "a", "b", ""},
    {"abab", "ab", "", ""},
    {"keep", "", "x", "keep"},
};

TEST(TextFormHelpers, ReplaceAllLeftToRightWithoutOverlap)
{
    for (const ReplaceRow& row : kReplaceRows)
        EXPECT_STREQ(row.result, ReplaceAll(row.text, row.what, row.with).GetString()) << row.text;
}

TEST(TextFormHelpers, IndentIsTwoBlanksPerLevel)
{
    EXPECT_EQ(CString(""), XmlIndent(0));
    // A negative depth counts as 0 instead of being turned into a huge length.
    EXPECT_EQ(CString(""), XmlIndent(-1));
    EXPECT_EQ(CString("      "), XmlIndent(3));
}

TEST(TextFormHelpers, AnEmptyLevelGivesTwoLines)
{
    SchematicBuilder b;
    int depth = 0;
    EXPECT_STREQ("<schematic>\n</schematic>\n", b.Root()->GetSchematic()->WriteXmlText(depth).GetString());
    CMemFile file;
    // The caller passes the blank in front of the name; the helper adds the equals sign and the
    // quotes but no separator.
    XmlWriteIntAttrBin(&file, " x", -12);
    XmlWriteStrAttrBin(&file, " name", "n");
    EXPECT_EQ(std::string(" x=\"-12\" name=\"n\""),
              std::string(reinterpret_cast<const char*>(file.GetData()), size_t(file.GetLength())));
}

}
