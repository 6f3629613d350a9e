// The formatter against the runtime's own printf in the C locale over many random
// formats, and its texts while another thread switches the host's locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <climits>
#include <clocale>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include "platform/NumberText.h"
#include "platform/String.h"
#include "tests/support/CText.h"
#include "tests/support/HostLocale.h"
#include "tests/support/SwitchingLocale.h"

namespace {

// What the runtime's snprintf writes (NULs included); empty when it fails.
std::string Runtime(const char* format, ...)
{
    // The first pass, with no buffer, only measures and uses up args, so the second pass needs its
    // own copy of the argument list.
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text;
    if (length > 0) {
        // The extra byte is room for the terminating NUL that vsnprintf writes; the second resize
        // takes it off again. A negative length (failure) and a length of 0 both leave the text
        // empty.
        text.resize(size_t(length) + 1);
        std::vsnprintf(&text[0], text.size(), format, again);
        text.resize(size_t(length));
    }
    va_end(again);
    va_end(args);
    return text;
}

// One value of each kind a conversion can take.
struct Value {
    double real = 0;
    long double longReal = 0;
    long long whole = 0;
    const char* text = "";
    const wchar_t* wide = L"";
};

// A random conversion with its value, and both texts of it. The runtime gets the same
// conversion written plainly: no grouping flag (the C locale groups nothing), a '*' written
// out, and '-' overriding '0' as C has it (the runtime's own %a would fill zeros on the
// right, and its %p tells a '*' width or a grouping flag from none); its floating texts
// are filled to the width here.
class RandomFormats {
public:
    // The fixed seed makes a run repeat its formats and values, so a reported failure comes back
    // on the next run.
    explicit RandomFormats(unsigned seed) : m_random(seed) {}

    // Makes the next format and its value.
    void Next()
    {
        static const char kFlags[] = "-+ #0'";
        std::string flags;
        const int flagCount = Pick(4);
        // Pick includes its largest value and sizeof counts the NUL, so the last index is sizeof -
        // 2: here 7 - 2 = 5, the apostrophe. The same flag may be drawn more than once.
        for (int i = 0; i < flagCount; ++i)
            flags += kFlags[Pick(sizeof kFlags - 2)];
        m_starWidth = Pick(9) == 0;
        // Without a '*', -1 stands for no width at all. With one, -1 is a real width, drawn from
        // -20 to 40, so the tests for -1 below look at m_starWidth first.
        int width = -1;
        if (m_starWidth)
            m_widthArg = width = Pick(60) - 20;
        else if (Pick(2) == 0)
            width = Pick(40);
        m_starPrecision = false;
        int precision = -1;
        std::string precisionText;
        if (Pick(2) == 0) {
            if (Pick(9) == 0) {
                m_starPrecision = true;
                // From -5 to 35: a negative '*' precision counts as none given, which the plain
                // format shows by leaving it out.
                m_precisionArg = precision = Pick(40) - 5;
            } else {
                precision = Pick(6) == 0 ? 0 : Pick(6) == 0 ? Pick(70) : Pick(20);
                // A lone "." means precision 0 whatever number was drawn. That is harmless because
                // precision itself is read again only for the '*' form; a written one goes on as
                // precisionText.
                precisionText = Pick(6) == 0 ? "." : "." + std::to_string(precision);
            }
        }
        static const char kTypes[] = "fFeEgGaAdiuxXocsp";
        m_type = kTypes[Pick(sizeof kTypes - 2)];
        m_length.clear();
        if (std::strchr("fFeEgGaA", m_type)) {
            if (Pick(5) == 0)
                m_length = "L";
        } else if (std::strchr("diuxXo", m_type)) {
            // The empty length stands three times so that a quarter of the whole-number
            // conversions carry no length.
            static const char* const kLengths[] = {"", "", "", "hh", "h", "l", "ll", "I64", "I32", "j", "z", "t"};
            m_length = kLengths[Pick(sizeof kLengths / sizeof *kLengths - 1)];
        } else if (m_type == 'c' || m_type == 's') {
            if (Pick(5) == 0)
                m_length = "l";
        }
        // The brackets around the conversion make fill at either end visible in a failure and
        // check that the text around a conversion is kept.
        const std::string tail = m_length + m_type + "]";
        m_format = "[%" + flags + (m_starWidth ? "*" : width >= 0 ? std::to_string(width) : "") +
                   (m_starPrecision ? ".*" : precisionText) + tail;

        // A negative '*' width means '-' and its absolute value: flags "0" with '*' = -5 and type
        // d give "[%0*d]" for the formatter and "[%-5d]" for the runtime.
        bool left = m_starWidth && width < 0;
        std::string plainFlags = !m_starWidth && width == 0 ? "0" : ""; // a width of "0" is the flag
        // Must come after the line above, which has to tell a written "0" from no width. From here
        // on 0 means that no width is written.
        if (!m_starWidth && width == -1)
            width = 0;
        for (char flag : flags)
            if (flag == '-')
                left = true;
            else if (flag != '\'')
                plainFlags += flag;
        if (left)
            plainFlags.erase(std::remove(plainFlags.begin(), plainFlags.end(), '0'), plainFlags.end());
        const std::string plainPrecision =
            m_starPrecision ? (precision >= 0 ? "." + std::to_string(precision) : "") : precisionText;
        m_plainFormat = "[%" + std::string(left ? "-" : "") + plainFlags +
                        (width != 0 ? std::to_string(std::abs(width)) : "") + plainPrecision + tail;
        // Used for the floating types only. It has neither width nor '-' nor brackets, since
        // Filled does the filling and Text adds the brackets; a '0' flag left in it does nothing
        // without a width.
        m_unfilledFormat = "%" + plainFlags + plainPrecision + m_length + m_type;
        m_width = std::abs(width);
        m_left = left;
        m_zeroFill = !left && plainFlags.find('0') != std::string::npos;
        // Comes last because the value depends on m_type: a 'c' needs a printable character.
        MakeValue();
    }

    const std::string& Format() const { return m_format; }
    const std::string& PlainFormat() const { return m_plainFormat; }

    // Neither of the two draws a random number, so both texts come from the same format and value,
    // in whichever order they are asked for.
    std::string OursText() const { return Texts(true); }
    std::string RuntimeText() const { return Texts(false); }

private:
    // From 0 to largest inclusive, so Pick(9) == 0 is true about once in ten and an array index
    // needs the count less one.
    int Pick(int largest) { return int(m_random() % unsigned(largest + 1)); }

    double RandomReal()
    {
        static const double kEdges[] = {0.0,      -0.0,      0.5,    -0.5,     1.0,     2.5,        9.5,
                                        0.05,     0.125,     1e-5,   1e-4,     99999.5, 999999.5,   1e15,
                                        1e16,     1e17,      1e22,   123456.789, DBL_MAX, -DBL_MAX, DBL_MIN,
                                        DBL_TRUE_MIN, INFINITY, -INFINITY, NAN,  -NAN,    0.1,        1.0 / 3};
        // Pick(3) gives 0 to 3, so the default gets half of the draws and the other two cases a
        // quarter each.
        switch (Pick(3)) {
        case 0:
            return kEdges[Pick(sizeof kEdges / sizeof *kEdges - 1)];
        case 1: { // any bit pattern
            // This also reaches the denormals, infinities and NaNs with arbitrary payloads that
            // the plain numbers below cannot give.
            const uint64_t bits = (uint64_t(m_random()) << 32) | m_random();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        default: // a plain number of some size
            // A fraction below 1 times a power of ten from -20 to 20, with either sign.
            return (Pick(1) ? -1 : 1) * double(m_random()) / 4294967296.0 * std::pow(10.0, Pick(40) - 20);
        }
    }

    void MakeValue()
    {
        static const char* const kTexts[] = {"", "a", "gain", "abcdefghijkl", "x y"};
        static const wchar_t* const kWides[] = {L"", L"w", L"wide", L"abcdefghijkl"};
        m_value = Value();
        m_value.real = RandomReal();
        // Where long double is wider than double, several of these lie outside the double range
        // and show whether a value was narrowed on its way.
        static const long double kLongEdges[] = {LDBL_MAX, -LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN, LDBL_MIN / 3,
                                                 1.9999L,  0.5L,      2.5L,     1e4000L,       1e-4000L};
        switch (Pick(3)) {
        case 0:
            m_value.longReal = kLongEdges[Pick(sizeof kLongEdges / sizeof *kLongEdges - 1)];
            break;
        case 1:
            m_value.longReal = (long double)m_value.real * (long double)RandomReal();
            break;
        default:
            // Dividing by 3 as a long double fills the mantissa bits that a double does not have,
            // where the type has them.
            m_value.longReal = (long double)m_value.real / 3;
        }
        // The shift applies to the signed number and spreads the values over all magnitudes: by 0
        // it keeps all 64 bits, by 63 it leaves only 0 or -1.
        m_value.whole = (long long)((uint64_t(m_random()) << 32) | m_random()) >> Pick(63);
        if (m_type == 'c')
            m_value.whole = 32 + Pick(94);
        m_value.text = kTexts[Pick(sizeof kTexts / sizeof *kTexts - 1)];
        m_value.wide = kWides[Pick(sizeof kWides / sizeof *kWides - 1)];
    }

    // Our text of the format with the '*' arguments it asks for, or the runtime's of the
    // plain format.
    template <typename T>
    std::string Text(bool ours, T value) const
    {
        // The floating types are formatted without a width and filled here; the others get their
        // width from the runtime.
        if (!ours)
            return std::strchr("fFeEgGaA", m_type) ? "[" + Filled(Runtime(m_unfilledFormat.c_str(), value)) + "]"
                                                    : Runtime(m_plainFormat.c_str(), value);
        const char* f = m_format.c_str();
        const int w = m_widthArg, p = m_precisionArg;
        // The '*' arguments come before the value, width first, and only those the format asks for
        // may be passed: one too many would be read as the value.
        if (m_starWidth && m_starPrecision)
            return CText(f, w, p, value);
        if (m_starWidth)
            return CText(f, w, value);
        if (m_starPrecision)
            return CText(f, p, value);
        return CText(f, value);
    }

    // The runtime's floating text filled to the width as C has it: its own filling fails
    // for some %g texts whose trailing zeros it drops ("%22.19g" of 1e16 is not filled).
    std::string Filled(std::string text) const
    {
        if (text.size() >= size_t(m_width))
            return text;
        const size_t fill = size_t(m_width) - text.size();
        if (m_left)
            return text + std::string(fill, ' ');
        // Zeros go after the sign and after the "0x" of %a: "0x1.8p+0" at width 12 becomes
        // "0x00001.8p+0". body is the index where they are inserted.
        size_t body = text[0] == '-' || text[0] == '+' || text[0] == ' ' ? 1 : 0;
        if (text.size() > body + 1 && text[body] == '0' && (text[body + 1] | 0x20) == 'x')
            body += 2;
        // The texts of infinity and NaN begin with 'i' or 'n', which are no hex digits, so they
        // are filled with spaces even under the '0' flag.
        const bool finite = std::isxdigit((unsigned char)text[body]);
        if (m_zeroFill && finite)
            return text.insert(body, fill, '0');
        return std::string(fill, ' ') + text;
    }

    std::string Texts(bool ours) const
    {
        // The argument's size must match the length, or the variadic call reads the wrong bytes.
        // All other lengths are passed as int, 'z' and 't' too, which fits them where size_t has
        // 32 bits.
        const bool longLong = m_length == "ll" || m_length == "I64" || m_length == "j";
        switch (m_type) {
        case 's':
            return m_length == "l" ? Text(ours, m_value.wide) : Text(ours, m_value.text);
        case 'c':
            return m_length == "l" ? Text(ours, wint_t(m_value.whole)) : Text(ours, int(m_value.whole));
        case 'p':
            return Text(ours, reinterpret_cast<void*>(uintptr_t(m_value.whole)));
        case 'd':
        case 'i':
            return longLong ? Text(ours, m_value.whole) : Text(ours, int(m_value.whole));
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            return longLong ? Text(ours, (unsigned long long)m_value.whole) : Text(ours, unsigned(m_value.whole));
        default:
            return m_length == "L" ? Text(ours, m_value.longReal) : Text(ours, m_value.real);
        }
    }

    std::mt19937 m_random;
    std::string m_format;
    std::string m_plainFormat;
    std::string m_unfilledFormat;
    // The width without its sign, 0 for none; it serves Filled together with the two flags below.
    int m_width = 0;
    bool m_left = false;
    bool m_zeroFill = false;
    std::string m_length;
    char m_type = 0;
    bool m_starWidth = false;
    bool m_starPrecision = false;
    // This and the precision below keep an older format's number when the current one has no '*',
    // so they count only while m_starWidth or m_starPrecision is set.
    int m_widthArg = -1;
    int m_precisionArg = -1;
    Value m_value;
};

// Printable, with the bytes that are not shown as escapes.
std::string Shown(const std::string& text)
{
    std::string shown;
    // Unsigned, so that a byte such as 0xE9 prints as \xE9 and not as a sign-extended number too
    // long for the buffer.
    for (unsigned char ch : text) {
        if (ch >= 32 && ch < 127) {
            shown += char(ch);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", ch);
            shown += escape;
        }
    }
    return shown;
}

TEST(NumberTextFormats, RandomFormatsAsTheRuntimeInTheCLocale)
{
    // The runtime's printf takes its decimal point from the locale, so its texts serve as the
    // expected ones only in "C".
    ScopedHostLocale c("C");
    ASSERT_TRUE(c.IsSet());
    RandomFormats formats(20261224);
    int wrong = 0;
    for (int i = 0; i < 100000; ++i) {
        formats.Next();
        const std::string expected = formats.RuntimeText(), actual = formats.OursText();
        // All wrong texts are counted but only the first 20 are printed, to keep a broad failure
        // readable.
        if (expected != actual && ++wrong <= 20)
            ADD_FAILURE() << formats.Format() << " (" << formats.PlainFormat() << "): runtime \""
                          << Shown(expected) << "\", formatter \"" << Shown(actual) << "\"";
    }
    EXPECT_EQ(0, wrong);
}

struct FloatingForm {
    const char* format;
    double value;
    long double longValue; // for the 'L' forms
};

const FloatingForm kFloatingForms[] = {
    {"%f", 0.5, 0},        {"%.3f", -1234.5, 0},    {"%g", 0.25, 0},           {"%e", 12345.678, 0},
    {"%#.0f", 7, 0},       {"%F", 2.75, 0},         {"%E", -0.001, 0},         {"%G", 1.5e-10, 0},
    {"%#g", 1.5, 0},       {"%.10g", 1.0 / 3, 0},   {"%a", 1.5, 0},            {"%A", -0.1, 0},
    {"%12.4f", -2.5, 0},   {"%-+12.2e|", 0.5, 0},   {"%010.3f", 3.25, 0},      {"% .1f", 0.05, 0},
    {"%Lf", 0, 0.5L},      {"%.3Le", 0, -1234.5L},  {"%Lg", 0, 0.25L},         {"%#.0Lf", 0, 7.0L},
    {"%La", 0, 1.5L},      {"%.20Lg", 0, 0.1L},
};

std::string FormatForm(const FloatingForm& form)
{
    CString text;
    // The 'L' in the format decides which field is read; the unused one is 0 in the table. Passing
    // a double to an 'L' form would be undefined.
    if (std::strchr(form.format, 'L'))
        text.Format(form.format, form.longValue);
    else
        text.Format(form.format, form.value);
    return text.GetString();
}

// Every floating form while a host switches its locale on another thread: not one wrong
// text in 20 seconds.
TEST(NumberTextFormats, NoWrongTextWhileAnotherThreadSwitchesTheLocale)
{
    ScopedHostLocale restore("C");
    ASSERT_TRUE(restore.IsSet());
    // The runtime's texts are taken before the switching starts, since its own output would change
    // with the locale.
    std::vector<std::string> expected;
    for (const FloatingForm& form : kFloatingForms) {
        expected.push_back(std::strchr(form.format, 'L') ? Runtime(form.format, form.longValue)
                                                          : Runtime(form.format, form.value));
        EXPECT_EQ(expected.back(), FormatForm(form)) << form.format;
    }
    // Each locale is tried first: if one were missing, setlocale would change nothing and the test
    // could pass without a real switch. The loop leaves the last one set, hence the return to "C".
    for (const char* name : SwitchingLocale::kLocales)
        ASSERT_NE(nullptr, std::setlocale(LC_ALL, name)) << "the runtime has no locale " << name;
    std::setlocale(LC_ALL, "C");

    long long texts = 0;
    std::string firstWrong;
    {
        // The inner block ends the switching before the result is read and before restore puts the
        // locale back.
        SwitchingLocale host;
        RepeatFor(std::chrono::seconds(20), [&] {
            // texts runs on over all rounds and counts only right texts, as the return on a wrong
            // one skips the increment.
            for (size_t i = 0; i < expected.size(); ++i, ++texts) {
                const std::string text = FormatForm(kFloatingForms[i]);
                if (text != expected[i]) {
                    firstWrong = std::string(kFloatingForms[i].format) + " gave \"" + text + "\" instead of \"" +
                                 expected[i] + "\"";
                    return false;
                }
            }
            return true;
        });
    }
    EXPECT_EQ("", firstWrong) << "after " << texts << " texts";
}

}
