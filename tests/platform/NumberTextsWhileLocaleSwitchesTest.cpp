// Number texts while a host thread keeps switching the runtime's C locale: every floating
// form, formatted by CString::Format and by FormatCText on two threads at once, stays the
// text the runtime gives in the C locale byte for byte, and the readers give the numbers
// they give under the C locale.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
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

using namespace std::chrono_literals;

std::string RuntimeText(const char* format, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A double's bits as a whole number, a text that no locale touches.
std::string Bits(double value)
{
    unsigned long long bits;
    std::memcpy(&bits, &value, sizeof bits);
    return "bits " + std::to_string(bits);
}

struct FormatCase {
    std::string format;
    double value;
    std::string expected; // the runtime's text under the C locale
    std::string shown;    // the value as "%.17g" under the C locale
};

// The format with its '0' flags dropped when it has the '-' flag: C ignores the '0' flag
// then, which the runtime's own printf does not for "%a" (it pads "0x" with zeros on the
// left even so).
std::string WithoutIgnoredZeroFlag(std::string format)
{
    const size_t end = format.find_first_not_of("-+ #0", 1);
    const std::string flags = format.substr(1, end - 1);
    if (flags.find('-') == std::string::npos)
        return format;
    std::string kept;
    for (char flag : flags)
        if (flag != '0')
            kept += flag;
    return "%" + kept + format.substr(end);
}

// Random floating formats (flags, width, precision, every floating conversion) over
// ordinary, tiny, huge and special values, with the texts the runtime gives for them under
// the C locale; first the forms a racing decimal point is known to spoil.
std::vector<FormatCase> FloatingCases()
{
    std::vector<FormatCase> cases = {
        {"%f", 0.5},      {"%.3f", -1234.5}, {"%g", 0.25},    {"%e", 12345.678},
        {"%#.0f", 7.0},   {"%#.0e", 7.0},    {"%#g", 1.5},    {"%a", 1.5},
        {"%G", 1.5e-10},  {"%E", -0.5},      {"%F", 2.75},    {"%.1f", 0.05},
        {"%010.3f", -2.5}, {"%-12e|", 0.1},  {"%+.2g", 1e100}, {"% .0f", 0.5},
    };
    std::mt19937 random(4217);
    const char conversions[] = "feEgGaAF";
    const char flags[] = "-+ #0";
    const double specials[] = {0.0,  -0.0, 0.5, 1.0, -1.0, 0.1, 1e-7, 123456789.125, 1e300, -1e-300, 5e-324,
                               2.5e15, 9.5, 0.95, 99.995, INFINITY, -INFINITY, NAN};
    std::uniform_int_distribution<int> pick(0, 1 << 30);
    for (int i = 0; i < 3000; ++i) {
        std::string format = "%";
        for (char flag : std::string(flags))
            if (pick(random) % 4 == 0)
                format += flag;
        if (pick(random) % 2)
            format += std::to_string(pick(random) % 26);
        if (pick(random) % 3) {
            format += '.';
            if (pick(random) % 6)
                format += std::to_string(pick(random) % 21);
        }
        format += conversions[pick(random) % 8];
        double value;
        switch (pick(random) % 4) {
        case 0:
            value = specials[pick(random) % (sizeof specials / sizeof specials[0])];
            break;
        case 1: {
            unsigned long long bits = (unsigned long long)pick(random) << 34 ^ (unsigned long long)pick(random) << 4 ^
                                      (unsigned long long)(pick(random) & 15);
            std::memcpy(&value, &bits, sizeof value);
            break;
        }
        case 2:
            value = std::ldexp(double(pick(random)) - (1 << 29), pick(random) % 80 - 60);
            break;
        default:
            value = (double(pick(random)) - (1 << 29)) / 1000.0;
        }
        cases.push_back({format, value});
    }
    for (FormatCase& c : cases) {
        c.expected = RuntimeText(WithoutIgnoredZeroFlag(c.format).c_str(), c.value);
        c.shown = RuntimeText("%.17g", c.value);
    }
    return cases;
}

struct Wrong {
    std::string what;
    std::string got;
    std::string expected;
};

// Wrong texts that the threads found, the first few of them.
class WrongTexts {
public:
    // False once enough were found to stop.
    bool Add(Wrong wrong)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_wrong.size() < 8)
            m_wrong.push_back(std::move(wrong));
        m_found = true;
        return false;
    }
    bool Found() const { return m_found.load(); }
    void Report() const
    {
        for (const Wrong& w : m_wrong)
            ADD_FAILURE() << w.what << " gave \"" << w.got << "\" instead of \"" << w.expected << "\"";
    }

private:
    std::mutex m_mutex;
    std::vector<Wrong> m_wrong;
    std::atomic<bool> m_found{false};
};

class NumberTextsWhileLocaleSwitches : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_STREQ("", SwitchingLocale::MissingLocale()) << "a locale of the cycle is missing or writes no comma";
        ASSERT_TRUE(c.IsSet());
    }
    ScopedHostLocale c{"C"};
};

// Under the C locale alone, with no other thread, both formatters give the runtime's texts.
TEST_F(NumberTextsWhileLocaleSwitches, UnderTheCLocaleAloneEveryFloatingFormIsTheRuntimes)
{
    int wrong = 0;
    for (const FormatCase& c : FloatingCases()) {
        CString text;
        text.Format(c.format.c_str(), c.value);
        const std::string cText = CText(c.format.c_str(), c.value);
        if ((c.expected != text.GetString() || c.expected != cText) && ++wrong <= 8)
            ADD_FAILURE() << c.format << " of " << c.shown << ": CString::Format \"" << text.GetString()
                          << "\", FormatCText \"" << cText << "\", the runtime \"" << c.expected << "\"";
    }
    EXPECT_EQ(0, wrong) << "wrong texts in all";
}

// One thread formats with CString::Format, another with FormatCText, for 20 seconds or
// until a wrong text, while the host's thread switches locales.
TEST_F(NumberTextsWhileLocaleSwitches, EveryFloatingFormKeepsTheCFormByteForByte)
{
    const std::vector<FormatCase> cases = FloatingCases();
    WrongTexts wrong;
    std::atomic<long> texts{0};
    auto formatter = [&](bool throughCString) {
        size_t i = 0;
        RepeatFor(20000ms, [&] {
            for (int n = 0; n < 64; ++n, i = (i + 1) % cases.size()) {
                const FormatCase& c = cases[i];
                std::string got;
                if (throughCString) {
                    CString text;
                    text.Format(c.format.c_str(), c.value);
                    got = text.GetString();
                } else {
                    got = CText(c.format.c_str(), c.value);
                }
                texts.fetch_add(1);
                if (got != c.expected)
                    return wrong.Add({std::string(throughCString ? "CString::Format " : "FormatCText ") + c.format +
                                          " of " + c.shown,
                                      got, c.expected});
            }
            return !wrong.Found();
        });
    };
    long switches = 0;
    {
        SwitchingLocale host;
        std::thread a(formatter, true), b(formatter, false);
        a.join();
        b.join();
        switches = host.Switches();
    }
    wrong.Report();
    if (!wrong.Found()) {
        EXPECT_GT(switches, 1000) << "the host's thread hardly switched";
        EXPECT_GT(texts.load(), long(cases.size())) << "every case at least once";
    }
}

// One case's text: the runtime's (under the C locale, before the host's thread starts) or
// CString::Format's.
template <typename... Args>
std::string Write(bool runtime, const char* format, Args... args)
{
    if (runtime) {
        char text[256];
        std::snprintf(text, sizeof text, format, args...);
        return text;
    }
    CString text;
    text.Format(format, args...);
    return text.GetString();
}

// Number texts with other conversions around them, as the product writes them, through
// CString::Format on the test's thread while the host switches.
TEST_F(NumberTextsWhileLocaleSwitches, MixedFormatsKeepTheCForm)
{
    using Writer = std::string (*)(bool runtime);
    const Writer writers[] = {
        [](bool r) { return Write(r, "%s=%f, %d%% %5.1f|", "gain", 0.25, 7, -2.3); },
        [](bool r) { return Write(r, "ON %d-%d %g", 60, 100, 0.125); },
        [](bool r) { return Write(r, "%d %f %.2f", -42, 1234567.125, 135.0); },
        [](bool r) { return Write(r, "[%-8.3e] %+d [%#.0f] %c", 0.0001, 5, 2.5, 'x'); },
        [](bool r) { return Write(r, "%lld:%.3g:%x:%E", -123456789012LL, 0.5, 255u, 1e-5); },
    };
    std::vector<std::string> expected;
    for (Writer w : writers)
        expected.push_back(w(true));
    WrongTexts wrong;
    {
        SwitchingLocale host;
        RepeatFor(3000ms, [&] {
            for (size_t i = 0; i < expected.size(); ++i) {
                const std::string got = writers[i](false);
                if (got != expected[i])
                    return wrong.Add({"case " + std::to_string(i), got, expected[i]});
            }
            return true;
        });
    }
    wrong.Report();
}

// The readers give, while the host switches, what they give under the C locale: texts in
// the C form, in the comma form and with other ends, read as decimals and as whole numbers.
TEST_F(NumberTextsWhileLocaleSwitches, ReadersGiveTheNumbersOfTheCLocale)
{
    std::vector<std::string> texts = {"0.5",   "-1234.500", "0,5",     "1,5e3", "  2.5e-3x", "1e400", "-1e-400",
                                      "12abc", "+7",        "0.000001", ".25",  "5.",        "42",    "-2147483649"};
    std::mt19937 random(42);
    for (int i = 0; i < 200; ++i) {
        const double value = std::ldexp(double(random()) - 2147483648.0, int(random() % 60) - 40);
        texts.push_back(RuntimeText(i % 2 ? "%.17g" : "%f", value));
    }
    std::vector<double> doubles;
    std::vector<int> ints;
    for (const std::string& text : texts) {
        doubles.push_back(TextToDouble(text.c_str()));
        ints.push_back(TextToInt(text.c_str()));
    }
    ASSERT_EQ(0.5, doubles[0]);
    ASSERT_EQ(0.0, doubles[2]) << "reading stops at the comma";

    WrongTexts wrong;
    {
        SwitchingLocale host;
        RepeatFor(5000ms, [&] {
            for (size_t i = 0; i < texts.size(); ++i) {
                const double d = TextToDouble(texts[i].c_str());
                if (!(d == doubles[i]) && !(std::isnan(d) && std::isnan(doubles[i])))
                    return wrong.Add({"TextToDouble of " + texts[i], Bits(d), Bits(doubles[i])});
                const int n = TextToInt(texts[i].c_str());
                if (n != ints[i])
                    return wrong.Add({"TextToInt of " + texts[i], std::to_string(n), std::to_string(ints[i])});
            }
            return true;
        });
    }
    wrong.Report();
}

}  // namespace
