// The converters' number texts and readings under the C locale and under a decimal-comma
// locale that a host set in the runtime it shares with the plug-in: the same C form texts
// and the same numbers read from text, whichever is set.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include "components/InstConv.h"
#include "components/InstConvStringToFloat.h"
#include "tests/support/HostLocale.h"
#include "tests/support/ProbedComponent.h"

namespace {

// Runs check() once under the C locale and once under the decimal-comma locale.
template <typename Check>
void UnderEachLocale(Check check)
{
    for (const char* locale : {"C", kDecimalCommaLocale}) {
        SCOPED_TRACE(locale);
        ScopedHostLocale set(locale);
        ASSERT_TRUE(set.IsSet());
        check();
    }
}

CString FloatText(float x)
{
    ProbedComponent f;
    CInst* conv = f.Make<CInstConv>("ConvFloatToString", {"floatInput"}, "stringOutput");
    f.Source(0)->m_floatAnswer = x;
    return conv->GetString(0);
}

TEST(ConverterTextsUnderHostLocale, FloatToStringWritesTheCFormWithSixDecimals)
{
    struct Case {
        float x;
        const char* text;
    };
    const Case cases[] = {
        {0.5f, "0.500000"},
        {0.0f, "0.000000"},
        {-0.0f, "-0.000000"},
        {-2.25f, "-2.250000"},
        {1.0e-7f, "0.000000"},
        {5.0e-7f, "0.000000"},       // 4.99999987e-7 as a float: rounds down
        {6.0e-7f, "0.000001"},
        {0.1234567f, "0.123457"},
        {1.0e10f, "10000000000.000000"},
        {16777216.0f, "16777216.000000"},
        {FLT_MAX, "340282346638528859811704183484516925440.000000"},
        {-FLT_MIN, "-0.000000"},
    };
    UnderEachLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_STREQ(c.text, FloatText(c.x).GetString());
        }
    });
}

TEST(ConverterTextsUnderHostLocale, IntToStringWritesPlainDecimalDigits)
{
    struct Case {
        int n;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"}, {-1, "-1"}, {1234567, "1234567"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
    };
    UnderEachLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            ProbedComponent f;
            CInst* conv = f.Make<CInstConv>("ConvIntToString", {"intInput"}, "stringOutput");
            f.Source(0)->m_intAnswer = c.n;
            EXPECT_STREQ(c.text, conv->GetString(0).GetString());
        }
    });
}

TEST(ConverterTextsUnderHostLocale, StringToFloatReadsOnlyThePeriod)
{
    struct Case {
        const char* text;
        float x;
    };
    const Case cases[] = {
        {"0.5", 0.5f},    {"1,5", 1.0f},     {"  -1.5", -1.5f}, {"2.5e2", 250.0f}, {"12abc", 12.0f},
        {"abc", 0.0f},    {"", 0.0f},        {",5", 0.0f},      {"-0.000001", -0.000001f},
        {"0.500000", 0.5f}, {"340282346638528859811704183484516925440.000000", FLT_MAX},
    };
    UnderEachLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            ProbedComponent f;
            CInst* conv = f.Make<CInstConvStringToFloat>("ConvStringToFloat", {"stringInput"}, "floatOutput");
            f.Source(0)->m_stringAnswer = c.text;
            EXPECT_EQ(c.x, conv->GetFloat(1, 0));
        }
    });
}

// A float written as text and read back is the float the text shows.
TEST(ConverterTextsUnderHostLocale, AFloatTextReadsBackAsItsValue)
{
    const float values[] = {0.5f, -2.25f, 1234.125f, 0.1234567f, 1.0e10f};
    UnderEachLocale([&] {
        for (float x : values) {
            SCOPED_TRACE(x);
            ProbedComponent f;
            CInst* conv = f.Make<CInstConvStringToFloat>("ConvStringToFloat", {"stringInput"}, "floatOutput");
            const CString text = FloatText(x);
            f.Source(0)->m_stringAnswer = text.GetString();
            EXPECT_NEAR(x, conv->GetFloat(1, 0), std::fabs(x) * 1e-6f + 1e-6f) << text.GetString();
        }
    });
}

// The controller converter matches its caption against the controller number's "%d" text.
TEST(ConverterTextsUnderHostLocale, ControllerCaptionsAndMidiTexts)
{
    UnderEachLocale([&] {
        ProbedComponent f;
        CInstConv* cc = f.Make<CInstConv>("ConvCCToFloat", {"ccInput"}, "floatOutput");
        cc->m_caption = "-7";
        cc->MidiText(0xFFF9, 100, 0);
        EXPECT_EQ(100.0f, cc->GetFloat(1, 0));

        ProbedComponent g;
        CInst* midi = g.Make<CInstConv>("ConvMidiToString", {"midiInput"}, "stringOutput");
        midi->MidiEvent(224, 0, 1234, 0xFFFF, 0, 0, 0, 0, 0);
        EXPECT_STREQ("PB 1234--1", midi->GetString(0).GetString());
    });
}

}  // namespace
