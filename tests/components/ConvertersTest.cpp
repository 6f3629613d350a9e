// The converters: their event policies, text, number, colour and area answers, MIDI and
// mouse traffic, through real connectors and links to recording producers and consumers.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "components/InstConv.h"
#include "components/InstConvIntToFloat.h"
#include "components/InstConvStringToFloat.h"
#include "components/InstFloatToInt.h"
#include "engine/PassStamp.h"
#include "tests/support/ProbedComponent.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

using ConvFixture = ProbedComponent;

using Maker = std::function<CInst*(ConvFixture&)>;

// Returns a function that builds the converter later, so a table row can describe it before its
// fixture exists. The lambda copies the vector but keeps key, output and the input names as bare
// pointers; they must outlive the Maker, as string literals do.
template <typename T>
Maker Of(const char* key, std::vector<const char*> inputs, const char* output)
{
    return [=](ConvFixture& f) -> CInst* { return f.Make<T>(key, inputs, output); };
}

// Shorthand for the one-input types that share the class CInstConv, where the key selects the
// conversion.
Maker Conv(const char* key, const char* input, const char* output)
{
    return Of<CInstConv>(key, {input}, output);
}

}  // namespace

TEST(Converters, EventPolicyOfEveryConverter)
{
    struct Case {
        const char* name;
        Maker make;
        // True when the consumer must see the converter itself as sender, false when the original
        // sender is passed through.
        bool ownSender;  // own relay, else relay
    };
    const Case cases[] = {
        {"ConvFloatToString", Conv("ConvFloatToString", "floatInput", "stringOutput"), true},
        {"ConvFloatToTrigger", Conv("ConvFloatToTrigger", "floatInput", "triggerOutput"), true},
        {"ConvBoolToTrigger", Conv("ConvBoolToTrigger", "binaryInput", "triggerOutput"), true},
        {"ConvStringToTrigger", Conv("ConvStringToTrigger", "stringInput", "triggerOutput"), true},
        {"ConvTriggerToBoolean", Conv("ConvTriggerToBoolean", "triggerInput", "binaryOutput"), true},
        {"ConvStringToFloat", Of<CInstConvStringToFloat>("ConvStringToFloat", {"stringInput"}, "floatOutput"), false},
        {"ConvIntToFloat", Of<CInstConvIntToFloat>("ConvIntToFloat", {"intInput"}, "floatOutput"), false},
        {"FloatToInt", Of<CInstFloatToInt>("FloatToInt", {"floatInput"}, "intOutput"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvFixture f;
        CInst* conv = c.make(f);
        CInst* sender = f.Source(0);
        const void* expected = c.ownSender ? static_cast<const void*>(conv) : sender;
        // The same stamp is sent twice on purpose: both events must come out, so a converter that
        // dropped repeats within a pass would fail. The third event differs in its last argument,
        // 3 instead of 0, and must be relayed as well.
        conv->TriggerId(sender, 5, 0);
        conv->TriggerId(sender, 5, 0);
        conv->TriggerId(sender, 6, 3);
        EXPECT_EQ(f.Fired(), (std::vector<std::string>{ConvFixture::Event(expected, 5), ConvFixture::Event(expected, 5),
                                                       ConvFixture::Event(expected, 6)}));
    }
}

TEST(Converters, TriggerToBooleanTogglesOnEveryEvent)
{
    ConvFixture f;
    CInst* toggle = Conv("ConvTriggerToBoolean", "triggerInput", "binaryOutput")(f);
    const bool expected[] = {false, true, false, true};
    // The state is read before each trigger, so the first value, false, is the one a new converter
    // starts with. All four triggers carry stamp 1, which shows that the toggle does not depend on
    // a new stamp.
    for (bool state : expected) {
        EXPECT_EQ(toggle->GetBool(0), state);
        toggle->TriggerId(f.Source(0), 1, 0);
    }
    ConvFixture g;
    CInst* other = Conv("ConvFloatToTrigger", "floatInput", "triggerOutput")(g);
    other->TriggerId(g.Source(0), 1, 0);
    EXPECT_FALSE(other->GetBool(0)) << "only the trigger-to-boolean type toggles";
}

TEST(Converters, TextAnswers)
{
    struct Case {
        const char* key;
        const char* input;
        int n;
        float x;
        bool b;
        const char* expected;
    };
    // The last two rows give the source non-zero answers and still expect an empty text, because
    // these types have no text answer to requests here.
    const Case cases[] = {
        {"ConvBinaryToString", "binaryInput", 0, 0, true, "true"},
        {"ConvBinaryToString", "binaryInput", 0, 0, false, "false"},
        {"ConvFloatToString", "floatInput", 0, 0.5f, false, "0.500000"},
        {"ConvFloatToString", "floatInput", 0, -1234.25f, false, "-1234.250000"},
        {"", "floatInput", 0, 2.0f, false, "2.000000"},  // any other type converts a float
        {"ConvIntToString", "intInput", -12, 0, false, "-12"},
        {"ConvStringToTrigger", "stringInput", 3, 3, true, ""},
        {"ConvMidiToString", "midiInput", 3, 3, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.expected);
        ConvFixture f;
        CInst* conv = Conv(c.key, c.input, "stringOutput")(f);
        // All three answers are set whatever the type, so a converter that asked its source for
        // the wrong kind of value would produce a different text.
        f.Source(0)->m_intAnswer = c.n;
        f.Source(0)->m_floatAnswer = c.x;
        f.Source(0)->m_boolAnswer = c.b;
        EXPECT_EQ(conv->GetString(0), CString(c.expected));
        // Number requests get 0 from these types even when the source holds a value, such as -12
        // in the integer row.
        EXPECT_EQ(conv->GetFloat(1, 0), 0.0f);
        EXPECT_EQ(conv->GetInt(1, 0), 0);
    }
    ConvFixture f;
    CInst* conv = Conv("ConvIntToString", "intInput", "stringOutput")(f);
    // GetString brings no stamp with it, so the converter takes one from the counter for its
    // request upstream. The counter has to be read before the call to know which value that will
    // be.
    const UINT fresh = PassStampCounter.load();
    conv->GetString(0);
    EXPECT_EQ(f.Source(0)->Last(), "GetInt(" + std::to_string(fresh) + ") @0");
}

TEST(Converters, NumberAnswersOfTheOwnClasses)
{
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        const char* text;
        float x;
        int n;
        float expectedFloat;  // ConvStringToFloat of text, or ConvIntToFloat of n
        int expectedInt;      // FloatToInt of x
    };
    // The float to int cases cut toward zero: -2.7 gives -2 and -0.99 gives 0. NaN and values
    // outside the int range give INT_MIN. 2147483520 is the largest float below 2^31, so it is the
    // last value at the upper end that converts normally.
    const Case cases[] = {
        {"plain", "12", -2.7f, 7, 12.0f, -2},
        {"text after the number", "12abc", 2.7f, -7, 12.0f, 2},
        {"no number", "abc", 3.0e10f, 0, 0.0f, INT_MIN},
        {"blanks, sign and exponent", "  -1.5e2x", -3.0e10f, 16777217, -150.0f, INT_MIN},
        {"empty text, NaN", "", nan, INT_MIN, 0.0f, INT_MIN},
        {"a decimal point only", ".25", 2147483520.0f, 1, 0.25f, 2147483520},
        {"the range's low end", "5.", -2147483648.0f, 0, 5.0f, INT_MIN},
        {"just past the range", "+3", 2147483648.0f, 0, 3.0f, INT_MIN},
        {"infinity", "-0", INFINITY, 0, -0.0f, INT_MIN},
        {"below one", "1e", -0.99f, 0, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvFixture f;
        CInst* fromString = Of<CInstConvStringToFloat>("ConvStringToFloat", {"stringInput"}, "floatOutput")(f);
        f.Source(0)->m_stringAnswer = c.text;
        EXPECT_EQ(fromString->GetFloat(1, 0), c.expectedFloat);

        ConvFixture g;
        CInst* toInt = Of<CInstFloatToInt>("FloatToInt", {"floatInput"}, "intOutput")(g);
        g.Source(0)->m_floatAnswer = c.x;
        // The caller's stamp, 1, is not handed on: the source must see the counter's current value
        // instead, so that is saved before the request.
        const UINT fresh = PassStampCounter.load();
        EXPECT_EQ(toInt->GetInt(1, 0), c.expectedInt);
        EXPECT_EQ(g.Source(0)->Last(), "GetFloat(" + std::to_string(fresh) + ") @0");

        ConvFixture h;
        CInst* toFloat = Of<CInstConvIntToFloat>("ConvIntToFloat", {"intInput"}, "floatOutput")(h);
        h.Source(0)->m_intAnswer = c.n;
        // The expected value is the language's own conversion, which rounds large numbers:
        // 16777217 is 2^24 + 1, has no exact float and becomes 16777216.
        EXPECT_EQ(toFloat->GetFloat(1, 0), float(c.n));
    }
}

// Only the plain decimal grammar is a number: hex, infinities and NaN texts read as 0.0,
// the decimal point is the period whatever the locale, and no text gives a non-finite float.
TEST(Converters, StringToFloatReadsThePlainDecimalGrammar)
{
    struct Case {
        const char* text;
        float expected;
    };
    // Reading stops at the first character that no longer fits. "1e+" has no exponent digits, so 1
    // remains, while "-.e5" has no digit before its exponent and gives 0. A number too large for a
    // float is held at FLT_MAX with its sign, so "-1e999" gives -FLT_MAX, and one too small
    // becomes 0.
    const Case cases[] = {
        {"0x10", 0.0f},       {"inf", 0.0f},         {"-infinity", 0.0f},  {"nan", 0.0f},
        {"NAN(1)", 0.0f},     {"\t\n 2.5", 2.5f},  {"+.5e1", 5.0f},      {"1e+", 1.0f},
        {"1E-2", 0.01f},      {"-", 0.0f},           {".", 0.0f},          {"-.e5", 0.0f},
        {"1,5", 1.0f},        {"12abc", 12.0f},      {"007", 7.0f},        {"  -1.5e2x", -150.0f},
        {"1e39", FLT_MAX},    {"-1e999", -FLT_MAX},  {"1e-999", 0.0f},     {"0.000001e-400", 0.0f},
        {"3.4028235e38", FLT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConvFixture f;
        CInst* fromString = Of<CInstConvStringToFloat>("ConvStringToFloat", {"stringInput"}, "floatOutput")(f);
        f.Source(0)->m_stringAnswer = c.text;
        EXPECT_EQ(fromString->GetFloat(1, 0), c.expected);
    }
}

TEST(Converters, ColourNames)
{
    struct Case {
        const char* name;
        BYTE a, r, g, b;
    };
    // Names match whole and by case: "Red" and "redd" are unknown and give four zeros, which
    // differs from "black" with its alpha of 255. The names with a leading t have the alpha 128.
    const Case cases[] = {
        {"red", 255, 255, 0, 0},       {"Red", 0, 0, 0, 0},           {"tgray", 128, 128, 128, 128},
        {"grey", 255, 128, 128, 128},  {"tblue", 128, 0, 0, 255},     {"yellow", 255, 255, 255, 0},
        {"twhite", 128, 255, 255, 255}, {"black", 255, 0, 0, 0},      {"", 0, 0, 0, 0},
        {"redd", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvFixture f;
        CInst* colour = Conv("ConvStringToColor", "stringInput", "colorOutput")(f);
        f.Source(0)->m_stringAnswer = c.name;
        // Starts the four bytes at 9 so that an unknown name has to write its zeros; leaving the
        // arguments untouched would fail.
        BYTE a = 9, r = 9, g = 9, b = 9;
        colour->GetColorLeft(&a, &r, &g, &b, 1, 0);
        // The bytes are widened to int so that a failure prints numbers instead of characters.
        EXPECT_EQ((std::vector<int>{a, r, g, b}), (std::vector<int>{c.a, c.r, c.g, c.b}));
    }
}

TEST(Converters, AreaOfFourFloats)
{
    ConvFixture f;
    CInst* area = Of<CInstConv>("ConvFloatToArea", {"floatInput", "floatInput", "floatInput", "floatInput"}, "areaOutput")(f);
    // Four different answers, 1.5, 3, 4.5 and 6, so that two swapped inputs would be noticed.
    for (int i = 0; i < 4; ++i)
        f.Source(i)->m_floatAnswer = float(i + 1) * 1.5f;
    float x = 0, y = 0, w = 0, h = 0;
    area->GetAreaLeft(&x, &y, &w, &h, 31, 0);
    EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{1.5f, 3.0f, 4.5f, 6.0f}));
    // Unlike the conversions that draw a new stamp, the area request hands the caller's stamp, 31,
    // to its sources, and each of them is asked exactly once.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.Source(i)->m_calls, std::vector<std::string>{"GetFloat(31) @0"});

    // Uses a bare builder because the fixture would link a source to each input. With nothing
    // linked, the four values must be overwritten with 0 and not keep their 7.
    SchematicBuilder b;
    CInstConv* lonely =
        b.Add<CInstConv>(b.Root(), b.Record("ConvFloatToArea", {"floatInput", "floatInput", "floatInput", "floatInput"}, {"areaOutput"}));
    x = y = w = h = 7;
    lonely->GetAreaLeft(&x, &y, &w, &h, 1, 0);
    EXPECT_EQ((std::vector<float>{x, y, w, h}), (std::vector<float>{0, 0, 0, 0}));
}

TEST(Converters, MidiToText)
{
    struct Case {
        int status, data1, data2;
        const char* text;
        bool fires;
    };
    // Data values are read as signed 16-bit numbers: 0x18000 keeps its low half, 0x8000, and
    // prints as -32768. Status 160 is none of the four kinds with a text of their own, so it gives
    // the plain "Midi" and sends no event.
    const Case cases[] = {
        {144, 60, 100, "ON 60-100", true}, {128, 60, 0, "OFF 60-0", true},
        {176, 7, 127, "CC 7-127", true},   {224, 0, 64, "PB 0-64", true},
        {160, 60, 10, "Midi", false},      {144, 0x18000, 5, "ON -32768-5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConvFixture f;
        CInst* conv = Conv("ConvMidiToString", "midiInput", "stringOutput")(f);
        // The event must carry a stamp drawn while the message is handled, so the counter is read
        // just before it.
        const UINT fresh = PassStampCounter.load();
        conv->MidiEvent(c.status, 0, c.data1, c.data2, 0, 0, 0, 0, 0);
        EXPECT_EQ(conv->GetString(0), CString(c.text));
        EXPECT_EQ(f.Fired(), c.fires ? std::vector<std::string>{ConvFixture::Event(conv, fresh)} : std::vector<std::string>{});
    }
}

TEST(Converters, MidiToControllerToFloat)
{
    struct Case {
        const char* caption;
        int status, data1, data2;
        float value;  // 0 when the controller converter does not match
    };
    // The caption is compared as text, not as a number: "07" does not match controller 7. In the
    // last row 0xFFFF becomes -1, which matches the caption "-1", and 0xFFFE becomes the value -2.
    const Case cases[] = {
        {"60", 144, 60, 90, 90.0f},  // every MIDI message is passed on, notes too
        {"7", 176, 7, 100, 100.0f},
        {"07", 176, 7, 100, 0.0f},
        {"7", 176, 8, 100, 0.0f},
        {"-1", 176, 0xFFFF, 0xFFFE, -2.0f},  // both numbers as signed 16-bit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ConvFixture f;
        CInst* midiToCC = Conv("ConvMidiToCC", "midiInput", "ccOutput")(f);
        // Added through the fixture's builder so that both converters and the second consumer sit
        // in one schematic, and a message put into the first runs through the whole chain.
        CInstConv* ccToFloat = f.Builder().Add<CInstConv>(f.Builder().Root(), f.Builder().Record("ConvCCToFloat", {"ccInput"}, {"floatOutput"}));
        // The caption has to be set before the MIDI event, since the match decides whether that
        // event reaches the consumer.
        ccToFloat->m_caption = c.caption;
        CRecordingInst* consumer = f.Builder().Add<CRecordingInst>(f.Builder().Root(), f.Builder().Record("Consumer", {"floatInput"}, {}));
        f.Builder().Link(midiToCC, 0, ccToFloat, 0);
        f.Builder().Link(ccToFloat, 0, consumer, 0);
        midiToCC->MidiEvent(c.status, 0, c.data1, c.data2, 0, 0, 0, 0, 0);
        EXPECT_EQ(ccToFloat->GetFloat(1, 0), c.value);
        // Uses 0 as the mark for no match, so a new row that matches must have a value other than
        // 0.
        EXPECT_EQ(consumer->m_calls.size(), c.value != 0.0f ? 1u : 0u);
    }
    ConvFixture f;
    CInst* other = Conv("ConvFloatToString", "floatInput", "stringOutput")(f);
    other->MidiEvent(144, 0, 1, 2, 0, 0, 0, 0, 0);
    other->MidiText(1, 2, 0);
    EXPECT_TRUE(f.Consumer()->m_calls.empty()) << "other types ignore MIDI";
}

TEST(Converters, MouseTrafficAndTexts)
{
    ConvFixture f;
    CInst* trigger = Conv("ConvMouseeventToTrigger", "mouseeventInput", "triggerOutput")(f);
    UINT fresh = PassStampCounter.load();
    trigger->MouseButtonRight("m", 1, 2, 3.0f, 4.0f, 5, 0);
    EXPECT_EQ(f.Fired(), std::vector<std::string>{ConvFixture::Event(trigger, fresh)});
    // The button event used up a stamp, so the counter is read again before the second event.
    fresh = PassStampCounter.load();
    EXPECT_TRUE(trigger->MouseEventRight(nullptr, 0, POINT{1, 2}, 0.5f, 0.25f, nullptr, 1, 0));
    EXPECT_EQ(f.Fired().back(), ConvFixture::Event(trigger, fresh));

    ConvFixture g;
    CInst* mouse = Conv("ConvModviewToMouse", "modviewInput", "mouseOutput")(g);
    g.Consumer()->m_boolAnswer = true;
    mouse->MouseButtonRight("m", 1, 2, 3.0f, 4.0f, 5, 0);
    EXPECT_FALSE(mouse->MouseEventRight(nullptr, 4, POINT{1, 2}, 0.5f, 0.25f, nullptr, 1, 0)) << "what the output answers";
    mouse->SetString("text", 1, 0);
    // An ASSERT, because the lines below index the three calls and must not run on a shorter list.
    ASSERT_EQ(g.Consumer()->m_calls.size(), 3u);
    EXPECT_EQ(g.Consumer()->m_calls[0], "MouseButtonRight(\"m\",1,2,3,4,5) @0");
    // Matches just the start of the text, so the recorded arguments of this call are not checked.
    EXPECT_EQ(g.Consumer()->m_calls[1].rfind("MouseEventRight(", 0), 0u);
    // A text set on this converter leaves its output as a bare trigger: "text" does not travel on.
    EXPECT_EQ(g.Consumer()->m_calls[2], "Trigger() @0");
}

TEST(Converters, TextRequestsUpstreamCarryTheCaptionsNumber)
{
    struct Case {
        const char* caption;
        DWORD number;
    };
    // A caption that is no number counts as 0, and a negative one wraps to unsigned: "-3" becomes
    // 4294967293.
    const Case cases[] = {{"12", 12}, {"x", 0}, {"", 0}, {"-3", DWORD(-3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ConvFixture f;
        // The Maker returns the base type, and the cast is needed to reach m_caption. It holds
        // because Conv creates a CInstConv.
        CInstConv* conv = static_cast<CInstConv*>(Conv("ConvStringToTrigger", "stringInput", "triggerOutput")(f));
        conv->m_caption = c.caption;
        // A second source on the same input 0, to show that the request goes to all its links and
        // not just to the first.
        CRecordingInst* second = f.Builder().Add<CRecordingInst>(f.Builder().Root(), f.Builder().Record("Source", {}, {"stringOutput"}));
        f.Builder().Link(second, 0, conv, 0);
        // The 99 given here must not reach the sources: the number from the caption takes its
        // place, while the text "hello" passes unchanged.
        conv->SetStringLeft(99, "hello", 0);
        const std::string expected = "SetStringLeft(" + CRecordingInst::Arg(c.number) + ",\"hello\") @0";
        EXPECT_EQ(f.Source(0)->m_calls, std::vector<std::string>{expected});
        EXPECT_EQ(second->m_calls, std::vector<std::string>{expected}) << "every link of input 0";
    }
}
