// Number texts at their limits: formats with huge widths and precisions, each formatted in
// a process of its own so that a crash fails its row only, and decimal texts far longer
// than any double needs, around the edges of the double range.
#include <gtest/gtest.h>

#include <windows.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include "platform/NumberText.h"
#include "platform/String.h"
#include "tests/support/RunProgram.h"

namespace {

enum class Argument { Whole, Real, LongReal, Text, WideText, Char, Pointer, StarWidth, StarPrecision };

// A format, its argument, and the text it must give: before + repeat x filler + after.
struct HugeRow {
    const char* format;
    Argument argument;
    int star; // the '*' argument
    const char* before;
    int repeat;
    char filler;
    const char* after;
    std::string Expected() const { return before + std::string(size_t(repeat), filler) + after; }
};

constexpr int kLimit = kLargestFieldCount;

const HugeRow kHugeRows[] = {
    {"%2147483648d", Argument::Whole, 0, "", 0, ' ', ""},
    {"%2147483647d", Argument::Whole, 0, "", 0, ' ', ""},
    {"%400000000d", Argument::Whole, 0, "", 0, ' ', ""},
    {"%20000000d", Argument::Whole, 0, "", 0, ' ', ""},
    {"%1000001d", Argument::Whole, 0, "", 0, ' ', ""},
    {"%-2147483647d", Argument::Whole, 0, "", 0, ' ', ""},
    {"%02147483647d", Argument::Whole, 0, "", 0, ' ', ""},
    {"%.2147483647d", Argument::Whole, 0, "", 0, ' ', ""},
    {"%.2147483648u", Argument::Whole, 0, "", 0, ' ', ""},
    {"%99999999999999999999d", Argument::Whole, 0, "", 0, ' ', ""},
    {"%2147483647x", Argument::Whole, 0, "", 0, ' ', ""},
    {"a%2147483647db", Argument::Whole, 0, "", 0, ' ', ""},
    {"%*d", Argument::StarWidth, INT_MIN, "", 0, ' ', ""},
    {"%*d", Argument::StarWidth, INT_MAX, "", 0, ' ', ""},
    {"%.2147483647f", Argument::Real, 0, "", 0, ' ', ""},
    {"%.2147483648f", Argument::Real, 0, "", 0, ' ', ""},
    {"%2147483647f", Argument::Real, 0, "", 0, ' ', ""},
    {"%-2147483647f", Argument::Real, 0, "", 0, ' ', ""},
    {"%.2147483647e", Argument::Real, 0, "", 0, ' ', ""},
    {"%.2147483647g", Argument::Real, 0, "", 0, ' ', ""},
    {"%#.2147483647g", Argument::Real, 0, "", 0, ' ', ""},
    {"%2147483647a", Argument::Real, 0, "", 0, ' ', ""},
    {"%.2147483647a", Argument::Real, 0, "", 0, ' ', ""},
    {"%.*f", Argument::StarPrecision, INT_MAX, "", 0, ' ', ""},
    {"%.2147483647Lf", Argument::LongReal, 0, "", 0, ' ', ""},
    {"%2147483647Le", Argument::LongReal, 0, "", 0, ' ', ""},
    {"%2147483647s", Argument::Text, 0, "", 0, ' ', ""},
    {"%2147483647ls", Argument::WideText, 0, "", 0, ' ', ""},
    {"%2147483647c", Argument::Char, 0, "", 0, ' ', ""},
    {"%2147483647p", Argument::Pointer, 0, "", 0, ' ', ""},
    // At the limit the text is whole.
    {"%1000000d", Argument::Whole, 0, "", kLimit - 1, ' ', "7"},
    {"%-1000000d|", Argument::Whole, 0, "7", kLimit - 1, ' ', "|"},
    {"%.1000000f", Argument::Real, 0, "0.5", kLimit - 1, '0', ""},
    {"%1000000.1f", Argument::Real, 0, "", kLimit - 3, ' ', "0.5"},
    {"%-1000000s|", Argument::Text, 0, "abc", kLimit - 3, ' ', "|"},
    // A precision only cuts a text short, so no precision is too large for one.
    {"%.2147483647s", Argument::Text, 0, "abc", 0, ' ', ""},
};

CString FormatRow(const HugeRow& row)
{
    CString text;
    switch (row.argument) {
    case Argument::Whole:
        text.Format(row.format, 7);
        break;
    case Argument::Real:
        text.Format(row.format, 0.5);
        break;
    case Argument::LongReal:
        text.Format(row.format, 0.5L);
        break;
    case Argument::Text:
        text.Format(row.format, "abc");
        break;
    case Argument::WideText:
        text.Format(row.format, L"abc");
        break;
    case Argument::Char:
        text.Format(row.format, 'c');
        break;
    case Argument::Pointer:
        text.Format(row.format, static_cast<void*>(&text));
        break;
    case Argument::StarWidth:
        text.Format(row.format, row.star, 7);
        break;
    case Argument::StarPrecision:
        text.Format(row.format, row.star, 0.5);
        break;
    }
    return text;
}

const char kRowVariable[] = "NUMBERTEXT_HUGE_ROW";

// Run only by the test below, in a process of its own, for the row its variable names.
TEST(NumberTextHugeFormats, DISABLED_OneRowInThisProcess)
{
    const char* index = std::getenv(kRowVariable);
    ASSERT_NE(nullptr, index);
    const HugeRow& row = kHugeRows[std::atoi(index)];
    CString text;
    ASSERT_NO_THROW(text = FormatRow(row));
    const std::string expected = row.Expected();
    ASSERT_EQ(int(expected.size()), text.GetLength());
    EXPECT_TRUE(expected == text.GetString());
}

TEST(NumberTextHugeFormats, EachRowGivesTheEmptyTextOrAWholeOneInAProcessOfItsOwn)
{
    for (size_t i = 0; i < sizeof kHugeRows / sizeof *kHugeRows; ++i) {
        SCOPED_TRACE(kHugeRows[i].format);
        const ProgramResult result =
            RunTestsInChild("NumberTextHugeFormats.DISABLED_OneRowInThisProcess",
                            {std::string(kRowVariable) + "=" + std::to_string(i)}, 60000, ChildOutput::Kept);
        ASSERT_TRUE(result.started) << result.err;
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(0, result.exitCode) << std::hex << "exit code 0x" << unsigned(result.exitCode) << std::dec << "\n"
                                      << result.out.substr(0, 2000) << result.err.substr(0, 2000);
    }
}

// A decimal text: "0." and zeros before the digits, or the digits and zeros before the
// exponent; the value it stands for.
struct LongText {
    const char* sign;
    bool zerosFirst; // "0.000...digits" rather than "digits000..."
    int zeros;
    const char* digits;
    const char* exponent;
    double value;
    std::string Text() const
    {
        const std::string run(size_t(zeros), '0');
        return std::string(sign) + (zerosFirst ? "0." + run + digits : digits + run) + exponent;
    }
};

constexpr int kMany = 150000;

const LongText kLongTexts[] = {
    // Out of the range by far, with the digit count past any small cap.
    {"", true, kMany, "1", "e100500", 0.0},
    {"", false, kMany, "1", "e-100500", HUGE_VAL},
    {"-", false, kMany, "1", "e-100500", -HUGE_VAL},
    {"", true, kMany, "1", "", 0.0},
    {"", false, kMany, "1", "", HUGE_VAL},
    {"", false, kMany, "9", "", HUGE_VAL},
    {"", true, kMany, "1", "e99999999999999999999", HUGE_VAL},
    {"", false, kMany, "1", "e-99999999999999999999", 0.0},
    {"", true, 0, "1", "e99999999999999999999999999999", HUGE_VAL},
    {"-", true, 0, "1", "e-99999999999999999999999999999", 0.0},
    // Back inside the range through the exponent.
    {"", true, kMany, "1", "e150001", 1.0},
    {"", false, kMany, "1", "e-150000", 1.0},
    {"", true, kMany, "25", "e150000", 0.25},
    {"-", false, kMany, "3", "e-149999", -30.0},
    // The largest double and just past it.
    {"", true, kMany, "17976931348623157", "e150309", DBL_MAX},
    {"", true, kMany, "17976931348623159", "e150309", HUGE_VAL},
    {"", false, kMany, "1", "e-149692", 1e308},
    {"", false, kMany, "1", "e-149691", HUGE_VAL},
    // The smallest double, the ones rounding to it and to zero.
    {"", true, kMany, "4940656458412465", "e149677", DBL_TRUE_MIN},
    {"", true, kMany, "3", "e149677", DBL_TRUE_MIN},
    {"", true, kMany, "2", "e149677", 0.0},
    {"", true, kMany, "22250738585072014", "e149693", DBL_MIN},
};

TEST(NumberTextLongTexts, ReadWithTheRightMagnitude)
{
    for (const LongText& row : kLongTexts) {
        const std::string text = row.Text();
        SCOPED_TRACE(text.substr(0, 24) + "..." + text.substr(text.size() > 48 ? text.size() - 24 : 0));
        EXPECT_EQ(row.value, TextToDouble(text.c_str()));
    }
}

// Digits past the first ones and an exponent written with many zeros change nothing.
TEST(NumberTextLongTexts, ManyZerosAfterTheDigitsOrInTheExponent)
{
    struct Case {
        std::string text;
        double value;
    };
    const std::string zeros(kMany, '0');
    const Case cases[] = {
        {"0.1" + zeros, 0.1},
        {"1." + zeros + "1", 1.0},
        {"1e" + zeros + "5", 1e5},
        {"1e-" + zeros + "5", 1e-5},
        {"1e+" + zeros, 1.0},
        {zeros + "2.5", 2.5},
        {"-" + zeros + "." + zeros + "3e" + zeros + "150001", -3.0},
        {"4.9406564584124654" + zeros + "e-324", DBL_TRUE_MIN},
        {"1.7976931348623157" + zeros + "e308", DBL_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 24) + "..." + c.text.substr(c.text.size() - 24));
        EXPECT_EQ(c.value, TextToDouble(c.text.c_str()));
    }
}

}
