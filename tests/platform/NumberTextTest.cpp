// Number texts under a host's locale: formatting gives the C form whatever decimal point
// the runtime was set to use, and gives exactly what the runtime gives in the C locale;
// reading knows only the C form.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include "platform/NumberText.h"
#include "platform/String.h"
#include "tests/support/CText.h"
#include "tests/support/HostLocale.h"

namespace {

// Returns the CString by value, so a caller's GetString pointer into the temporary must be used or
// copied within the same full expression.
CString Formatted(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// The text follows the locale in force, so a caller wanting the C form must set that locale first.
// The buffer has room for the longest text asked of it: 1e300 under "%f" takes 301 digits, a point
// and six decimals, 308 characters.
std::string RuntimeText(const char* format, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

using NumberTextUnderDecimalComma = DecimalCommaHost;

// The expected texts are spelled out here because RuntimeText follows the locale and could write a
// comma under this fixture.
TEST_F(NumberTextUnderDecimalComma, FloatingConversionsKeepThePoint)
{
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // Zero padding goes after a sign or "0x": 1.5 under "%012a" is the eight characters 0x1.8p+0,
    // so four zeros follow the x. Infinity is padded with spaces despite the '0' flag, and the '
    // flag groups nothing.
    const Case cases[] = {
        {"%f", 0.5, "0.500000"},
        {"%f", -1234567.125, "-1234567.125000"},
        {"%.2f", 0.5, "0.50"},
        {"%.0f", 2.0, "2"},
        {"%#.0f", 3.0, "3."},
        {"%e", 12345.678, "1.234568e+04"},
        {"%.1E", -0.5, "-5.0E-01"},
        {"%g", 0.0001, "0.0001"},
        {"%#g", 1.5, "1.50000"},
        {"%G", 1.5e-10, "1.5E-10"},
        {"%a", 1.5, "0x1.8p+0"},
        {"%10.3f", -2.5, "    -2.500"},
        {"%-10.2f|", 2.5, "2.50      |"},
        {"%010.2f", -2.5, "-000002.50"},
        {"%+08.3f", 0.5, "+000.500"},
        {"% .1f", 0.5, " 0.5"},
        {"%012a", 1.5, "0x00001.8p+0"},
        {"%'.2f", 1234567.5, "1234567.50"},
        {"%08f", INFINITY, "     inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_STREQ(c.expected, Formatted(c.format, c.value).GetString());
    }
}

TEST_F(NumberTextUnderDecimalComma, OtherConversionsAroundNumbers)
{
    CString text;
    // Each argument must be taken at its own size, or the ones after it shift: "%%" takes none,
    // "%*.*f" takes 8, 2 and 0.5, and "%Lf" takes a long double. The closing 1234567 shows that
    // the reading stayed in step.
    text.Format("%s=%f, %d%% %5.1f|%-4d|%x %*.*f %Lf %'d", "gain", 0.25, 7, -2.3, 3, 255u, 8, 2, 0.5, 0.75L,
                1234567);
    EXPECT_STREQ("gain=0.250000, 7%  -2.3|3   |ff     0.50 0.750000 1234567", text.GetString());
}

// The C form stays what the runtime writes in the C locale, conversion by conversion.
TEST(NumberText, FormatsAsTheRuntimeDoesInTheCLocale)
{
    // Must come before the loops, since the expected texts are made by the runtime in this same
    // process.
    ScopedHostLocale c("C");
    ASSERT_TRUE(c.IsSet());
    const char* const formats[] = {
        "%f",     "%.0f",  "%.3f",   "%#.0f",    "%e",  "%.2E", "%#.0e", "%g",    "%G",      "%#g",
        "%.10g",  "%a",    "%A",     "%.2a",     "%+f", "% f",  "%10.4f", "%-12e|", "%010.3f", "%+012.2e",
        "%-+9.1f|", "%012a", "%#010.0f", "%0-8.2f|", "%F",
    };
    // The texts are compared, not the numbers, so the sign of -0.0 counts and NAN can match
    // itself. 5e-324 is the smallest positive double.
    const double values[] = {0.5,  -2.75,       0.0,      -0.0,     1e-7,      123456789.125, 1e300,
                             -1e-300, 5e-324,   INFINITY, -INFINITY, NAN,      0.1,           2.5e15};
    for (const char* format : formats)
        for (double value : values) {
            // Seventeen significant digits tell any two finite doubles apart, so the trace names
            // the exact value.
            SCOPED_TRACE(std::string(format) + " of " + RuntimeText("%.17g", value));
            EXPECT_EQ(RuntimeText(format, value), std::string(Formatted(format, value).GetString()));
        }
}

TEST(NumberText, OtherConversionsAsTheRuntimeDoes)
{
    char expected[256];
    // The short forms cut their arguments down: 70000 under "%hd" becomes 4464, and 300 under
    // "%hhu" becomes 44. This format and its arguments must stay the same as in the Format call
    // below.
    std::snprintf(expected, sizeof expected, "%d|%5d|%-5d|%05d|%+d|% d|%u|%x|%08X|%#o|%lld|%I64x|%hd|%hhu|%zu|%ld|%.3s|%8s|%c|%%|%ls",
                  -42, 42, 42, -42, 42, 42, 4000000000u, 0xbeefu, 0xbeefu, 8u, -123456789012LL, 0x123456789abcULL,
                  70000, 300, size_t(17), -5L, "abcdef", "ab", 'z', L"wide");
    CString text;
    text.Format("%d|%5d|%-5d|%05d|%+d|% d|%u|%x|%08X|%#o|%lld|%I64x|%hd|%hhu|%zu|%ld|%.3s|%8s|%c|%%|%ls", -42, 42, 42,
                -42, 42, 42, 4000000000u, 0xbeefu, 0xbeefu, 8u, -123456789012LL, 0x123456789abcULL, 70000, 300,
                size_t(17), -5L, "abcdef", "ab", 'z', L"wide");
    EXPECT_STREQ(expected, text.GetString());
}

// What this toolchain's runtime itself writes, through msvcrt's _vsnprintf (mingw's own
// printf stands in for vsnprintf, not for this one).
std::string Msvcrt(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // _vsnprintf writes no terminator when the text fills the space it was given, so the last byte
    // is held back and set to zero afterwards. A text that does not fit gives a negative length.
    const int length = _vsnprintf(text, sizeof text - 1, format, args);
    va_end(args);
    text[sizeof text - 1] = 0;
    return length < 0 ? "(runtime failed)" : text;
}

// An 'L' on a whole number reads an int, as the runtime does, so the arguments after it
// stay in place; a wide text's precision, of any size, only cuts it short.
TEST(NumberText, LengthsAndPrecisionsAsMsvcrtWritesThem)
{
    struct Whole {
        const char* format;
        int first, second;
    };
    // Three ints are passed for every format, the third being 3. Where an argument slot is four
    // bytes, "%lld" takes 5 and 0 together as the value 5, and "%d" then reads the 3.
    const Whole wholes[] = {
        {"%Ld|%d", 5, 7},      {"%Li|%d", -5, 7},     {"%Lu|%d", -1, 7},   {"%Lx|%d", 0x7fffffff, -7},
        {"%LX|%d", 0xbeef, 7}, {"%Lo|%d", 8, 7},      {"%+6Ld|%d", 5, 7},  {"%-#8Lx|%d", 255, 7},
        {"%.4Ld|%d", -5, 7},   {"%Ld|%Ld|%d", 1, 2},  {"%lld|%d", 5, 0},
    };
    for (const Whole& w : wholes) {
        SCOPED_TRACE(w.format);
        EXPECT_EQ(Msvcrt(w.format, w.first, w.second, 3), CText(w.format, w.first, w.second, 3));
    }
    struct Text {
        const char* format;
        bool wide;
    };
    // The flag must agree with the conversion, because it picks the type of literal passed: S, ls
    // and lS read wide text, while s, hs and hS read narrow text. 2147483647 is INT_MAX, so adding
    // anything to that precision would overflow an int. The 7 after the text shows whether the
    // arguments stayed in place.
    const Text texts[] = {
        {"%.1000001S|%d", true}, {"%.1000001ls|%d", true}, {"%.2147483647S|%d", true}, {"%8.1000001S|%d", true},
        {"%.2S|%d", true},       {"%-5S|%d", true},        {"%.1000001s|%d", false},
        {"%.1000001hS|%d", false}, {"%hS|%d", false},      {"%hs|%d", false},     {"%lS|%d", true},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.format);
        if (t.wide)
            EXPECT_EQ(Msvcrt(t.format, L"abc", 7), CText(t.format, L"abc", 7));
        else
            EXPECT_EQ(Msvcrt(t.format, "abc", 7), CText(t.format, "abc", 7));
    }
}

// What is no conversion stays as written, and one cut short by the end writes nothing.
TEST(NumberText, TextThatIsNoConversionAsTheRuntimeDoes)
{
    const char* const formats[] = {"100%y %", "[%5y]", "[%-]", "[%.]", "abc%",   "[%l]",
                                   "[%hy]",   "[%-5.2y]", "abc%5", "abc%.2", "abc%I6", "abc%I64", ""};
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        char expected[64];
        // No format here holds a complete conversion, so the 0 is a spare argument, which printf
        // allows.
        std::snprintf(expected, sizeof expected, format, 0);
        CString text;
        text.Format(format, 0);
        EXPECT_STREQ(expected, text.GetString());
    }
}

TEST_F(NumberTextUnderDecimalComma, ReadsOnlyTheCForm)
{
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that does not fit: "0,5" gives 0, and "1e+" gives 1
    // because an exponent without digits does not count. The literal "\xA0" "5" is split because
    // the hex escape would otherwise take in the 5.
    const Case cases[] = {
        {"0.5", 0.5},       {" \t-1.25e2x", -125.0}, {"0,5", 0.0},     {".5", 0.5},   {"5.", 5.0},
        {"+3e-2", 0.03},    {"1e", 1.0},             {"1e+", 1.0},      {"1d2", 1.0},  {"inf", 0.0},
        {"nan", 0.0},       {"0x10", 0.0},           {"\xA0" "5", 0.0}, {"", 0.0},     {"-", 0.0},
        {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL},  {"1e-400", 0.0},   {"4.9e-324", 4.9e-324},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, TextToDouble(c.text));
    }
    EXPECT_EQ(0.0, TextToDouble(nullptr));
}

TEST_F(NumberTextUnderDecimalComma, ReadsWholeNumbersAsTheCLocale)
{
    struct Case {
        const char* text;
        int value;
    };
    // Values out of range stop at the nearest limit instead of wrapping: 2147483648 gives INT_MAX.
    // "+12.9" ends at the point and is not rounded.
    const Case cases[] = {
        {"42", 42},           {"  -7x", -7},       {"+12.9", 12},     {"2147483647", INT_MAX},
        {"2147483648", INT_MAX}, {"-2147483648", INT_MIN}, {"-99999999999999999999", INT_MIN},
        {"\xA0" "5", 0},      {"+", 0},            {"", 0},           {"0x1F", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, TextToInt(c.text));
    }
    EXPECT_EQ(0, TextToInt(nullptr));
}

// The test's fixture puts the host's locale back after the test.
TEST(NumberText, TheHostsLocaleComesBackAfterTheTest)
{
    // Copied into a string because a later setlocale call may overwrite the text the runtime
    // returns.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    {
        ScopedHostLocale comma(kDecimalCommaLocale);
        ASSERT_TRUE(comma.IsSet());
        EXPECT_NE(before, std::setlocale(LC_ALL, nullptr));
    }
    EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
}

}
