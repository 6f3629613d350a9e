// Number texts through the real entry point while the host has set a C locale with a
// decimal comma in the runtime it shares with the plug-in: a parameter drives a float to
// text converter (the parameter's display), which a text to float converter reads back
// into a float box; small boxes follow the parameter; other boxes load texts from the
// schematic, and the module's start takes a property by name. Every text keeps the C form and every number read from text is the C form's.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include "catalogue/Registration.h"
#include "components/InstConv.h"
#include "components/InstConvStringToFloat.h"
#include "engine/PassStamp.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "frontpanel/EditWindow.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstModStart.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/HostLocale.h"
#include "tests/support/LoadedPlugin.h"

namespace {

constexpr WORD kFloatToString = 26;
constexpr WORD kStringToFloat = CInstConvStringToFloat::kTypeId;

// The components' places, apart, by which the loaded ones are found again.
enum Place : int {
    kParam = 20,
    kToText = 30,
    kToFloat = 40,
    kReadBack = 50,
    kSmallFollower = 60,
    kFormatted = 70,
    kLoadedSmall = 80,
    kLoadedFloat = 90,
    kModStart = 100,
};

template <typename T>
T* Made(SchematicBuilder& b, CSymbol* record, Place x)
{
    return b.Add<T>(b.Root(), record, int(x), 0);
}

CInstEdit* SmallBox(SchematicBuilder& b, const char* key, Place x, const char* text)
{
    auto* box = Made<CInstEdit>(b, EditBench::ToolboxRecord(key), x);
    box->m_text = text;
    return box;
}

ArchiveBytes LocaleArchive()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    auto* param = Made<CInstEditFloatPreset>(b, EditBench::TableRecord(CInstEditFloatPreset::kTypeId), kParam);

    auto* toText = Made<CInstConv>(b, EditBench::TableRecord(kFloatToString), kToText);
    b.Link(param, 0, toText, 0);
    b.Link(toText, 0, param, CInstEditFloatPreset::kDisplayInput);
    auto* toFloat = Made<CInstConvStringToFloat>(b, EditBench::TableRecord(kStringToFloat), kToFloat);
    b.Link(toText, 0, toFloat, 0);
    auto* readBack = Made<CInstEditFloat>(b, EditBench::ToolboxRecord("EditFloat"), kReadBack);
    b.Link(toFloat, 0, readBack, 0);

    b.Link(param, 0, SmallBox(b, "EditSmallFloat", kSmallFollower, ""), 0);
    b.Link(param, 0, SmallBox(b, "EditSmallFormatFloat", kFormatted, "%.2f"), 0);
    SmallBox(b, "EditSmallFloat", kLoadedSmall, "0.25");
    Made<CInstEditFloat>(b, EditBench::ToolboxRecord("EditFloat"), kLoadedFloat)->m_text = "0.25";
    Made<CInstModStart>(b, EditBench::ToolboxRecord("ModStart"), kModStart);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

// The plug-in is made after the host set its locale, so that its load reads under it.
class HostLocale : public DecimalCommaHost {
protected:
    void SetUp() override
    {
        DecimalCommaHost::SetUp();
        if (HasFatalFailure())
            return;
        plugin.reset(new LoadedPlugin(LocaleArchive()));
        ASSERT_NE(nullptr, plugin->effect);
        ASSERT_EQ(1, plugin->effect->numParams);
        plugin->effect->setParameter(plugin->effect, 0, 0.5f);
    }

public:
    template <typename T>
    T* At(Place x)
    {
        CInstArray& insts = plugin->Synth().m_pRoot->GetSchematic()->m_insts;
        for (int i = 0; i < insts.GetSize(); ++i)
            if (insts.GetAt(i)->m_x == int(x))
                return dynamic_cast<T*>(insts.GetAt(i));
        return nullptr;
    }
    std::string HostText(VstInt32 opcode)
    {
        char text[64];
        std::memset(text, 0, sizeof text);
        plugin->effect->dispatcher(plugin->effect, opcode, 0, 0, text, 0.0f);
        return text;
    }

    std::unique_ptr<LoadedPlugin> plugin;
};

TEST_F(HostLocale, NumberTextsKeepTheCForm)
{
    struct Case {
        const char* what;
        std::function<std::string(HostLocale&)> text;
        const char* expected;
    };
    const Case cases[] = {
        {"the float to text converter", [](HostLocale& f) { return std::string(f.At<CInst>(kToText)->GetString(0)); },
         "0.500000"},
        {"the host's parameter display", [](HostLocale& f) { return f.HostText(effGetParamDisplay); }, "0.500000"},
        {"the parameter's own text",
         [](HostLocale& f) { return std::string(KeptText(f.At<CInstEditFloatPreset>(kParam)->m_text)); }, "0.500000"},
        {"a small float box the parameter drives",
         [](HostLocale& f) { return std::string(f.At<CInst>(kSmallFollower)->GetString(0)); }, "0.500000"},
        {"a small box with the format %.2f",
         [](HostLocale& f) { return std::string(f.At<CInst>(kFormatted)->GetString(0)); }, "0.50"},
        {"the float box fed by the text read back",
         [](HostLocale& f) { return std::string(KeptText(f.At<CInstEditFloat>(kReadBack)->m_text)); }, "0.500000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, c.text(*this));
    }
}

TEST_F(HostLocale, NumbersReadFromTextAreTheCForms)
{
    struct Case {
        const char* what;
        std::function<float(HostLocale&)> value;
        float expected;
    };
    const Case cases[] = {
        {"the text to float converter after the float to text one",
         [](HostLocale& f) { return f.At<CInst>(kToFloat)->GetFloat(TakePassStamp(), 0); }, 0.5f},
        {"the float box fed by the text read back",
         [](HostLocale& f) { return f.At<CInstEditFloat>(kReadBack)->m_value; }, 0.5f},
        {"a small float box loaded with 0.25",
         [](HostLocale& f) { return f.At<CInst>(kLoadedSmall)->GetFloat(TakePassStamp(), 0); }, 0.25f},
        {"a float box loaded with 0.25", [](HostLocale& f) { return f.At<CInstEditFloat>(kLoadedFloat)->m_value; },
         0.25f},
        {"a module's panel width named as 2.5",
         [](HostLocale& f) {
             f.At<CInst>(kModStart)->SetNamedValue("bbfrontw", "2.5", 0, 0);
             return f.plugin->Synth().m_pRoot->m_frontBox[2];
         },
         2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, c.value(*this));
    }
}

}

namespace {

// The host's display text of the parameter is the converter's "%f" text in the eight
// characters and the zero of the host's buffer, over the host's range of values.
TEST_F(HostLocale, ParameterDisplaysAreTheCFormCutToEightCharacters)
{
    struct Case {
        float value;
        const char* display;
    };
    const Case cases[] = {
        {0.25f, "0.250000"}, {1.0f, "1.000000"}, {0.0f, "0.000000"},
        {0.1234567f, "0.123457"}, {1.0e-7f, "0.000000"}, {0.9999999f, "1.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        plugin->effect->setParameter(plugin->effect, 0, c.value);
        EXPECT_EQ(c.value, plugin->effect->getParameter(plugin->effect, 0));
        char text[16];
        std::memset(text, 'x', sizeof text);
        plugin->effect->dispatcher(plugin->effect, effGetParamDisplay, 0, 0, text, 0.0f);
        EXPECT_EQ(std::string(c.display), std::string(text, strnlen(text, sizeof text)));
        EXPECT_EQ('\0', text[8]);
        EXPECT_EQ('x', text[9]) << "nothing past the zero";
    }
}

}  // namespace
