// Widths and precisions of any size, up to and past the int range, in the formatter: each
// gives the empty text or a text of the conversion's own shape no longer than the field
// asked for, with no crash and no exception. A crash would take the test program down, so
// each row runs in a process of its own: the program started again with the row's number
// in the environment, which registers the one test that formats that row.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <windows.h>
#include "platform/NumberText.h"
#include "platform/String.h"
#include "tests/support/CText.h"
#include "tests/support/RunProgram.h"

namespace {

constexpr const char* kRowVariable = "NUMBER_TEXT_HUGE_FORMAT_ROW";
constexpr size_t kNoBound = SIZE_MAX;

// What a text may look like besides the empty text: prefix, a run of `lead`, head, a run of
// `fill`, tail, a run of `trail`, suffix (a zero character: no such run), and no longer
// than `most` characters.
struct Shape {
    const char* prefix;
    char lead;
    const char* head;
    char fill;
    const char* tail;
    char trail;
    const char* suffix;
    size_t most;
};

// Shape of a number padded on the left to a field of at most `most` characters.
constexpr Shape PaddedLeft(const char* number, size_t most, char pad = ' ')
{
    return {"", pad, number, 0, "", 0, "", most};
}
// Shape of a number whose precision adds `fill` characters between head and tail.
constexpr Shape Extended(const char* head, char fill, const char* tail, size_t most)
{
    return {"", 0, head, fill, tail, 0, "", most};
}

size_t Run(const std::string& text, size_t at, char ch)
{
    if (ch == 0)
        return at;
    while (at < text.size() && text[at] == ch)
        ++at;
    return at;
}

bool Takes(const std::string& text, size_t& at, const char* part)
{
    const size_t n = std::strlen(part);
    if (text.compare(at, n, part) != 0)
        return false;
    at += n;
    return true;
}

// Empty, or of the shape.
bool HasShape(const std::string& text, const Shape& shape)
{
    if (text.empty())
        return true;
    if (text.size() > shape.most)
        return false;
    size_t at = 0;
    if (!Takes(text, at, shape.prefix))
        return false;
    at = Run(text, at, shape.lead);
    if (!Takes(text, at, shape.head))
        return false;
    at = Run(text, at, shape.fill);
    if (!Takes(text, at, shape.tail))
        return false;
    at = Run(text, at, shape.trail);
    return Takes(text, at, shape.suffix) && at == text.size();
}

// A row formats its arguments with both formatters: CString::Format and FormatCText.
struct Texts {
    std::string formatted;
    std::string cText;
};

// Each formatter's text, built and checked one after the other, so that no two huge texts
// are held at once; an exception out of either fails the row.
template <typename... Args>
void ExpectShape(const Shape& shape, const char* format, Args... args)
{
    try {
        std::string text;
        {
            CString formatted;
            formatted.Format(format, args...);
            text.assign(formatted.GetString(), size_t(formatted.GetLength()));
        }
        EXPECT_TRUE(HasShape(text, shape))
            << "CString::Format gave " << text.size() << " characters beginning \"" << text.substr(0, 40) << "\"";
    } catch (const std::exception& e) {
        ADD_FAILURE() << "CString::Format threw " << e.what();
    } catch (...) {
        ADD_FAILURE() << "CString::Format threw";
    }
    try {
        const std::string text = CText(format, args...);
        EXPECT_TRUE(HasShape(text, shape))
            << "FormatCText gave " << text.size() << " characters beginning \"" << text.substr(0, 40) << "\"";
    } catch (const std::exception& e) {
        ADD_FAILURE() << "FormatCText threw " << e.what();
    } catch (...) {
        ADD_FAILURE() << "FormatCText threw";
    }
}

struct Row {
    const char* format;
    void (*run)(const char* format);
};

// The rows: the format, then how it is called and what its text may be.
const Row kRows[] = {
    {"%2147483648d", [](const char* f) { ExpectShape(PaddedLeft("5", kNoBound), f, 5); }},
    {"%2147483647d", [](const char* f) { ExpectShape(PaddedLeft("5", INT_MAX), f, 5); }},
    {"%400000000d", [](const char* f) { ExpectShape(PaddedLeft("5", 400000000), f, 5); }},
    {"%20000000d", [](const char* f) { ExpectShape(PaddedLeft("5", 20000000), f, 5); }},
    {"%4294967297d", [](const char* f) { ExpectShape(PaddedLeft("5", kNoBound), f, 5); }},
    {"%99999999999999999999d", [](const char* f) { ExpectShape(PaddedLeft("5", kNoBound), f, 5); }},
    {"%-2147483647d|", [](const char* f) { ExpectShape({"", 0, "5", 0, "", ' ', "|", INT_MAX + size_t(1)}, f, 5); }},
    {"%02147483647d", [](const char* f) { ExpectShape(PaddedLeft("5", INT_MAX, '0'), f, 5); }},
    {"%.2147483647d", [](const char* f) { ExpectShape(PaddedLeft("5", INT_MAX, '0'), f, 5); }},
    {"%2147483647lld", [](const char* f) { ExpectShape(PaddedLeft("-5", INT_MAX), f, -5LL); }},
    {"%2147483647x", [](const char* f) { ExpectShape(PaddedLeft("ff", INT_MAX), f, 255u); }},
    {"ab%2147483647dcd", [](const char* f) { ExpectShape({"ab", ' ', "5", 0, "", 0, "cd", INT_MAX + size_t(4)}, f, 5); }},
    {"%.2147483647f", [](const char* f) { ExpectShape(Extended("1.5", '0', "", INT_MAX + size_t(2)), f, 1.5); }},
    {"%.2147483648f", [](const char* f) { ExpectShape(Extended("1.5", '0', "", kNoBound), f, 1.5); }},
    {"%.99999999999999999999f", [](const char* f) { ExpectShape(Extended("1.5", '0', "", kNoBound), f, 1.5); }},
    {"%.400000000f", [](const char* f) { ExpectShape(Extended("1.5", '0', "", 400000002), f, 1.5); }},
    {"%2147483647f", [](const char* f) { ExpectShape(PaddedLeft("1.500000", INT_MAX), f, 1.5); }},
    {"%-400000000f|", [](const char* f) { ExpectShape({"", 0, "1.500000", 0, "", ' ', "|", 400000001}, f, 1.5); }},
    {"%2147483647.1f", [](const char* f) { ExpectShape(PaddedLeft("-2.5", INT_MAX), f, -2.5); }},
    {"%.2147483647e", [](const char* f) { ExpectShape(Extended("1.5", '0', "e+00", INT_MAX + size_t(6)), f, 1.5); }},
    {"%.2147483647g", [](const char* f) { ExpectShape(Extended("1.5", 0, "", 3), f, 1.5); }},
    {"%#.2147483647g", [](const char* f) { ExpectShape(Extended("1.5", '0', "", INT_MAX + size_t(1)), f, 1.5); }},
    {"%2147483647a", [](const char* f) { ExpectShape(PaddedLeft("0x1.8p+0", INT_MAX), f, 1.5); }},
    {"%.2147483647a", [](const char* f) { ExpectShape(Extended("0x1.8", '0', "p+0", INT_MAX + size_t(5)), f, 1.5); }},
    {"%2147483647s", [](const char* f) { ExpectShape(PaddedLeft("abc", INT_MAX), f, "abc"); }},
    {"%.2147483647s", [](const char* f) { ExpectShape(Extended("abc", 0, "", 3), f, "abc"); }},
    {"%2147483647c", [](const char* f) { ExpectShape(PaddedLeft("x", INT_MAX), f, 'x'); }},
    {"%*d", [](const char* f) { ExpectShape(PaddedLeft("5", INT_MAX), f, INT_MAX, 5); }},
    {"%*d|", [](const char* f) { ExpectShape({"", 0, "5", 0, "", ' ', "|", kNoBound}, f, INT_MIN, 5); }},
    {"%.*f", [](const char* f) { ExpectShape(Extended("1.5", '0', "", INT_MAX + size_t(2)), f, INT_MAX, 1.5); }},
    {"%*.*f", [](const char* f) { ExpectShape({"", ' ', "1.5", '0', "", 0, "", kNoBound}, f, INT_MAX, INT_MAX, 1.5); }},
};
constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);

// In the child: the row's formats, then an ordinary format, which still works.
class HugeFormatRow : public testing::Test {
public:
    explicit HugeFormatRow(int row) : m_row(row) {}
    void TestBody() override
    {
        SCOPED_TRACE(kRows[m_row].format);
        kRows[m_row].run(kRows[m_row].format);
        CString after;
        after.Format("%d %f", 7, 0.5);
        EXPECT_STREQ("7 0.500000", after.GetString());
    }

private:
    int m_row;
};

// Only a child started with a row's number has this test.
[[maybe_unused]] const bool kChildRegistered = [] {
    const char* row = std::getenv(kRowVariable);
    if (!row)
        return false;
    const int i = std::atoi(row);
    if (i < 0 || i >= kRowCount)
        return false;
    testing::RegisterTest("HugeFormatRowInThisProcess", "Row", nullptr, kRows[i].format, __FILE__, __LINE__,
                          [i]() -> testing::Test* { return new HugeFormatRow(i); });
    return true;
}();

// Runs the row in a child process: "" when every check there passed, else how it ended
// (a check failed, a crash such as 0xC0000005 or 0xC00000FD, or no end within 30 seconds).
std::string RunRowInChild(int row)
{
    const ProgramResult child = RunTestsInChild("HugeFormatRowInThisProcess.Row",
                                                {std::string(kRowVariable) + "=" + std::to_string(row)}, 30000);
    if (!child.started)
        return child.err == "no path of the test program" ? child.err : "no child started";
    if (child.timedOut)
        return "no end within 30 seconds";
    const unsigned long code = static_cast<unsigned long>(DWORD(child.exitCode));
    if (code == 0)
        return "";
    char shown[64];
    std::snprintf(shown, sizeof shown, "exit code 0x%08lX%s", code,
                  code >= 0xC0000000u ? " (a crash)" : code == 1 ? " (a check failed)" : "");
    return shown;
}

TEST(HugeFormatFields, EachGivesTheEmptyTextOrABoundedOneWithoutCrashOrException)
{
    for (int row = 0; row < kRowCount; ++row)
        EXPECT_EQ("", RunRowInChild(row)) << kRows[row].format << " in a process of its own";
}

}  // namespace
