// The places where the plug-in turns numbers into text and text into numbers, while a host
// thread keeps switching the runtime's C locale: the converters, the edit boxes (with real
// edit controls, whose texts are read back), the small boxes and format boxes, state
// snapshot values, the host parameter's own text and the host's display of it through the
// entry point. Each keeps the text it has under the C locale byte for byte, and each
// number read back is the one read under the C locale. Then texts of any length at the
// reading places.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include "catalogue/Registration.h"
#include "components/InstConv.h"
#include "components/InstConvStringToFloat.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "frontpanel/EditWindow.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstEditInt.h"
#include "platform/EditCtrl.h"
#include "platform/NumberText.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/HostLocale.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/SwitchingLocale.h"
#include "tests/support/X87ControlWord.h"

namespace {

using namespace std::chrono_literals;

constexpr WORD kFloatToString = 26;
constexpr WORD kIntToString = 66;

std::string RuntimeText(const char* format, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A float's bits as a whole number, a text that no locale touches.
std::string Bits(float value)
{
    unsigned bits;
    std::memcpy(&bits, &value, sizeof bits);
    return std::to_string(bits);
}

// A float exactly, in the hex form.
std::string Hex(float value) { return RuntimeText("%a", value); }

// A whole number made from the float, inside the int range.
int Whole(float x) { return int(std::fmod(double(x) * 1000.0, 2.0e9)); }

// A value from 0 to 1 made from the float.
float InHostRange(float x) { return std::fabs(std::fmod(x, 1.0f)); }

// The float a C-form text reads as.
float Read(const std::string& text) { return float(TextToDouble(text.c_str())); }

// A plug-in whose one parameter's display is its value through a float to text converter.
ArchiveBytes DisplayArchive()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    auto* param = b.Add<CInstEditFloatPreset>(b.Root(), EditBench::TableRecord(CInstEditFloatPreset::kTypeId), 10, 0);
    auto* toText = b.Add<CInstConv>(b.Root(), EditBench::TableRecord(kFloatToString), 30, 0);
    b.Link(param, 0, toText, 0);
    b.Link(toText, 0, param, CInstEditFloatPreset::kDisplayInput);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

// One place: the text (with what it read back) it gives for a float, and that text under
// the C locale, which the runtime or the reader gives.
struct Site {
    std::string name;
    std::function<std::string(float)> text;
    std::function<std::string(float)> expected;
    bool throughControl = false; // a round trip through a window: many times slower
};

class NumberTextSites : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_STREQ("", SwitchingLocale::MissingLocale()) << "a locale of the cycle is missing or writes no comma";
        ASSERT_TRUE(c.IsSet());
        plugin.reset(new LoadedPlugin(DisplayArchive()));
        ASSERT_NE(nullptr, plugin->effect);
        ASSERT_EQ(1, plugin->effect->numParams);
        BuildSites();
    }

    void BuildSites()
    {
        auto percentF = [](float x) { return RuntimeText("%f", x); };

        auto* toText = bench.Add<CInstConv>(EditBench::TableRecord(kFloatToString));
        CRecordingInst* toTextSource = bench.Source(toText, 0, "floatOutput");
        sites.push_back({"the float to text converter",
                         [=](float x) {
                             toTextSource->m_floatAnswer = x;
                             return std::string(toText->GetString(0));
                         },
                         percentF});

        auto* intText = bench.Add<CInstConv>(EditBench::TableRecord(kIntToString));
        CRecordingInst* intSource = bench.Source(intText, 0, "intOutput");
        sites.push_back({"the integer to text converter",
                         [=](float x) {
                             intSource->m_intAnswer = Whole(x);
                             return std::string(intText->GetString(0));
                         },
                         [](float x) { return std::to_string(Whole(x)); }});

        // The texts it reads are the runtime's, made under the C locale before the switching
        // starts: the first call for each value is made then.
        auto* fromText = bench.Add<CInstConvStringToFloat>(EditBench::TableRecord(CInstConvStringToFloat::kTypeId));
        CRecordingInst* fromTextSource = bench.Source(fromText, 0, "stringOutput");
        auto texts = std::make_shared<std::map<std::string, std::string>>();
        sites.push_back({"the text to float converter reading the C form",
                         [=](float x) {
                             std::string& text = (*texts)[Bits(x)];
                             if (text.empty())
                                 text = RuntimeText("%f", x);
                             fromTextSource->m_stringAnswer = CString(text.c_str());
                             return Bits(fromText->GetFloat(TakePassStamp(), 0));
                         },
                         [](float x) { return Bits(Read(RuntimeText("%f", x))); }});

        // A float box without a control, and one with a real control whose text is read back.
        for (bool drawn : {false, true}) {
            auto* box = bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"), drawn ? 20 : 0, 10);
            CRecordingInst* source = bench.Source(box, 0, "floatOutput");
            if (drawn) {
                bench.Draw(box);
                EXPECT_TRUE(box->HasEditWindow());
            }
            sites.push_back({drawn ? "a float box's control, text and value" : "a float box's text and value",
                             [=](float x) {
                                 source->m_floatAnswer = x;
                                 box->TriggerId(source, TakePassStamp(), 0);
                                 std::string shown = KeptText(box->m_text).GetString();
                                 if (drawn)
                                     shown += " shown " + std::string(box->GetEdit()->GetWindowText().GetString());
                                 return shown + " value " + Bits(box->m_value);
                             },
                             // With a control the value that travels is the one read back
                             // from its text; without one, the value pulled.
                             [=](float x) {
                                 const std::string text = RuntimeText("%f", x);
                                 return text + (drawn ? " shown " + text : "") + " value " +
                                        Bits(drawn ? Read(text) : x);
                             },
                             drawn});
        }

        auto* intBox = bench.Add<CInstEditInt>(EditBench::ToolboxRecord("EditSmallInt"), 40, 10);
        CRecordingInst* intBoxSource = bench.Source(intBox, 0, "intOutput");
        sites.push_back({"an integer box's text",
                         [=](float x) {
                             intBoxSource->m_intAnswer = Whole(x);
                             intBox->TriggerId(intBoxSource, TakePassStamp(), 0);
                             return std::string(KeptText(intBox->m_text).GetString()) + " value " +
                                    std::to_string(intBox->m_value);
                         },
                         [](float x) {
                             const int n = Whole(x);
                             return std::to_string(n) + " value " + std::to_string(n);
                         }});

        auto* param = bench.Add<CInstEditFloatPreset>(EditBench::TableRecord(CInstEditFloatPreset::kTypeId), 0, 20);
        sites.push_back({"a host parameter's own text",
                         [=](float x) {
                             param->SetParameter(x);
                             return std::string(KeptText(param->m_text).GetString());
                         },
                         percentF});

        auto* small = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloat"), 20, 20);
        CRecordingInst* smallSource = bench.Source(small, 0, "floatOutput");
        bench.Draw(small);
        EXPECT_TRUE(small->HasEditWindow());
        sites.push_back({"a small float box's control, text and value",
                         [=](float x) {
                             smallSource->m_floatAnswer = x;
                             small->TriggerId(smallSource, TakePassStamp(), 0);
                             return std::string(small->GetString(0)) + " value " +
                                    Bits(small->GetFloat(TakePassStamp(), 0));
                         },
                         [](float x) {
                             const std::string text = RuntimeText("%f", x);
                             return text + " value " + Bits(Read(text));
                         },
                         true});

        auto* preset = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloatPreset"), 40, 20);
        sites.push_back({"a state snapshot's value in a small preset box",
                         [=](float x) {
                             preset->SetPresetValue(x);
                             return std::string(preset->GetString(0));
                         },
                         percentF});

        int y = 30;
        for (const char* format : {"%.2f", "%.3e", "%g", "%#.0f", "%+12.4E", "%-9.1f|", "%G", "%010.5f"}) {
            auto* box = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFormatFloat"), 0, y += 3);
            box->m_text = format;
            CRecordingInst* source = bench.Source(box, 0, "floatOutput");
            sites.push_back({std::string("a format box with ") + format,
                             [=](float x) {
                                 source->m_floatAnswer = x;
                                 box->TriggerId(source, TakePassStamp(), 0);
                                 return std::string(box->GetString(0));
                             },
                             [=](float x) { return RuntimeText(format, x); }});
        }

        // Hosts set values from 0 to 1: the others are moved into that range first.
        AEffect* effect = plugin->effect;
        sites.push_back({"the host's parameter display through the entry point",
                         [=](float x) {
                             effect->setParameter(effect, 0, InHostRange(x));
                             char text[16];
                             std::memset(text, 'x', sizeof text);
                             effect->dispatcher(effect, effGetParamDisplay, 0, 0, text, 0.0f);
                             return std::string(text, strnlen(text, sizeof text));
                         },
                         [](float x) { return RuntimeText("%f", InHostRange(x)).substr(0, 8); }});
    }

    ScopedHostLocale c{"C"};
    EditBench bench;
    std::unique_ptr<LoadedPlugin> plugin;
    std::vector<Site> sites;
};

std::vector<float> Values()
{
    std::vector<float> values = {0.5f, 0.25f, 0.0f, -0.0f, 1.0f, -1234.5f, 0.1234567f, 1.0e10f, 7.0f, 0.9999999f};
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i)
        values.push_back(std::uniform_real_distribution<float>(0.0f, 1.0f)(random));
    for (int i = 0; i < 30; ++i)
        values.push_back(std::uniform_real_distribution<float>(-1.0e6f, 1.0e6f)(random));
    return values;
}

// For twenty seconds, or until a wrong text, every place with every value, while the host's
// thread switches locales; the places whose texts go through a window take one value per
// round, so that most of the time goes to formatting.
TEST_F(NumberTextSites, KeepTheCFormWhileTheHostSwitchesLocales)
{
    const std::vector<float> values = Values();
    std::vector<std::vector<std::string>> expected;
    for (const Site& site : sites) {
        std::vector<std::string> row;
        for (float x : values) {
            row.push_back(site.expected(x));
            ASSERT_EQ(row.back(), site.text(x)) << site.name << " under the C locale alone";
        }
        expected.push_back(row);
    }

    struct Wrong {
        size_t site;
        size_t value;
        std::string got;
    };
    std::vector<Wrong> wrong;
    long switches = 0;
    {
        SwitchingLocale host;
        size_t round = 0;
        RepeatFor(20000ms, [&] {
            ++round;
            for (size_t s = 0; s < sites.size(); ++s)
                for (size_t v = 0; v < values.size(); ++v) {
                    if (sites[s].throughControl && v != round % values.size())
                        continue;
                    std::string got = sites[s].text(values[v]);
                    if (got != expected[s][v] && wrong.size() < 8)
                        wrong.push_back({s, v, got});
                }
            return wrong.empty();
        });
        switches = host.Switches();
    }
    for (const Wrong& w : wrong)
        ADD_FAILURE() << sites[w.site].name << " of " << RuntimeText("%.9g", values[w.value]) << " gave \"" << w.got
                      << "\" instead of \"" << expected[w.site][w.value] << "\"";
    EXPECT_GT(switches, 1000) << "the host's thread hardly switched";
}

// The reading places: the text to float converter, a float box's text read into its
// value, and a small box's value asked for as a host asks for it.
struct ReadingPlaces {
    explicit ReadingPlaces(EditBench& bench)
        : fromText(bench.Add<CInstConvStringToFloat>(EditBench::TableRecord(CInstConvStringToFloat::kTypeId))),
          source(bench.Source(fromText, 0, "stringOutput")),
          box(bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"))),
          small(bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloat")))
    {
    }

    struct Floats {
        float converted, boxed, small;
    };

    Floats Read(const std::string& text)
    {
        Floats read{};
        source->m_stringAnswer = CString(text.c_str());
        read.converted = fromText->GetFloat(TakePassStamp(), 0);
        box->m_text = CString(text.c_str());
        box->TextToValue();
        read.boxed = box->m_value;
        small->m_text = CString(text.c_str());
        read.small = -1.0f;
        EXPECT_TRUE(small->getParameterVSTRight(DWORD(reinterpret_cast<uintptr_t>(&read.small)), 0, 0));
        return read;
    }

    CInstConvStringToFloat* fromText;
    CRecordingInst* source;
    CInstEditFloat* box;
    CInstEdit* small;
};

// The reading places with texts of any length: the number's magnitude is right, zero
// below the range, and beyond it the float of greatest magnitude or an infinity (the text
// to float converter gives the largest float of the sign there).
TEST_F(NumberTextSites, ReadTextsOfAnyLength)
{
    const float beyond = std::numeric_limits<float>::infinity();
    const std::string zeros(150000, '0');
    struct Case {
        std::string text;
        float value; // +-beyond: past the float range on that side
    };
    const Case cases[] = {
        {"0." + zeros + "5e150000", 0.5f},
        {"1" + zeros + "e-150001", 0.1f},
        {"-25" + zeros + "e-150001", -2.5f},
        {"0." + zeros + "1e100500", 0.0f},
        {"1" + zeros + "e-100500", beyond},
        {"-1" + zeros + "e-100500", -beyond},
        {"0." + std::string(1000000, '0') + "75e1000000", 0.75f},
    };
    ReadingPlaces places(bench);
    auto expectRead = [](float expected, float got, const char* where) {
        if (std::isinf(expected))
            EXPECT_TRUE(std::fabs(got) >= FLT_MAX && std::signbit(got) == std::signbit(expected))
                << where << " read " << got << ", not a float beyond the range on that side";
        else
            EXPECT_EQ(expected, got) << where;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12) + "... of " + std::to_string(c.text.size()) + " characters");
        const ReadingPlaces::Floats read = places.Read(c.text);
        if (std::isinf(c.value))
            EXPECT_EQ(std::copysign(FLT_MAX, c.value), read.converted) << "the text to float converter";
        else
            EXPECT_EQ(c.value, read.converted) << "the text to float converter";
        expectRead(c.value, read.boxed, "a float box");
        expectRead(c.value, read.small, "a small box");
    }

    auto* intBox = bench.Add<CInstEditInt>(EditBench::ToolboxRecord("EditSmallInt"));
    intBox->m_text = CString((zeros + "42").c_str());
    intBox->TextToValue();
    EXPECT_EQ(42, intBox->m_value) << "an integer box";
}

// Whatever precision the host left the x87 unit at, the reading places make the float of
// the nearest double: these texts' nearest doubles lie one unit from a halfway point
// between floats, and one unit off they make the other float.
TEST_F(NumberTextSites, ReadTheNearestDoubleWhateverTheX87Precision)
{
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"4933719161773e22", 0x1.30105ep+115f},
        {"4607323395839e22", 0x1.1bf2bep+115f},
        {"8513221476121292e22", 0x1.002f7ap+126f},
        {"-8507172247457001e22", -0x1.0000dep+126f},
    };
    ReadingPlaces places(bench);
    for (const Case& c : cases)
        for (unsigned short word : kX87Precisions) {
            char name[48];
            std::snprintf(name, sizeof name, "%s at x87 control word 0x%04X", c.text, word);
            SCOPED_TRACE(name);
            ReadingPlaces::Floats read{};
            {
                ScopedX87ControlWord precision(word);
                read = places.Read(c.text);
            }
            EXPECT_EQ(Hex(c.value), Hex(read.converted)) << "the text to float converter";
            EXPECT_EQ(Hex(c.value), Hex(read.boxed)) << "a float box";
            EXPECT_EQ(Hex(c.value), Hex(read.small)) << "a small box";
        }
}

}  // namespace
