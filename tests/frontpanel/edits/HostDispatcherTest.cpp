// The host's parameter calls through the real entry point and dispatcher, on a schematic
// written with the project's writers: three parameters, the second inside a nested
// module, named by text boxes, each driving a float box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include "engine/InstModule.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstEditString.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/SchematicArchive.h"

namespace {

// Loads the plug-in as a host would and checks what its parameter calls do. The fixture hands a
// schematic archive to RavelboxMain, and the tests then work through the function pointers of the
// AEffect it returns. It also takes the CSynth out of that effect, so each host call can be
// compared with the components behind it. The helpers that build the schematic and the one that
// finds a float box again depend on the same order of insertion within a level.
VstIntPtr VSTCALLBACK TestHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Texts {
    const char* name;
    const char* display;
    const char* label;
};

const Texts kTexts[] = {
    {"Cutoff", "1200", "Hz"},
    {"Resonance amount", "0.707 of full", "percent!"}, // longer than the host's 8 characters
    {"Gain", "", ""},                                  // display and label unlinked
};

// One parameter with its text boxes and a float box at its output, in the module's level.
void AddParameter(SchematicBuilder& b, CInstModule* module, const Texts& texts, int y)
{
    auto* param = b.Add<CInstEditFloatPreset>(module, EditBench::TableRecord(CInstEditFloatPreset::kTypeId), 20, y);
    const char* strings[] = {texts.name, texts.display, texts.label};
    for (int i = 0; i < 3; ++i) {
        // An empty text gets neither box nor link: "Gain" makes only its name box, and inputs 2
        // and 3 stay open.
        if (!*strings[i])
            continue;
        auto* text = b.Add<CInstEditString>(module, EditBench::ToolboxRecord("EditString"), 0, y + 4 * i);
        text->m_text = strings[i];
        // Input 0 takes the parameter's value, so name, display and label go to inputs 1, 2 and 3
        // in the order of the array above.
        b.Link(text, 0, param, 1 + i);
    }
    // Must be added after its parameter, since Follower searches forward from there.
    auto* follower = b.Add<CInstEditFloat>(module, EditBench::ToolboxRecord("EditFloat"), 40, y);
    b.Link(param, 0, follower, 0);
}

ArchiveBytes ThreeParameterArchive()
{
    SchematicBuilder b;
    AddParameter(b, b.Root(), kTexts[0], 0);
    // The module goes in between the two root parameters, which is what gives the nested one index
    // 1.
    CInstModule* nested = b.AddModule(b.Root(), 60, 0);
    AddParameter(b, nested, kTexts[1], 0);
    AddParameter(b, b.Root(), kTexts[2], 20);
    ArchiveHeader header;
    header.format = 0xFF;
    header.instrument = 1;
    header.noEditor = 1;
    header.frame = 0;
    return WriteSchematicArchive(b.Root(), header);
}

// The float box the parameter drives: the first one of the parameter's level after it.
CInstEditFloat* Follower(CInstEditFloatPreset* param)
{
    CInstArray& insts = param->m_pParent->GetSchematic()->m_insts;
    // The root level holds two float boxes, so a search from its start would return the first
    // parameter's box for the third one too.
    bool after = false;
    for (int i = 0; i < insts.GetSize(); ++i) {
        if (insts.GetAt(i) == param)
            after = true;
        else if (after)
            if (auto* box = dynamic_cast<CInstEditFloat*>(insts.GetAt(i)))
                return box;
    }
    return nullptr;
}

class HostDispatcher : public testing::Test {
protected:
    void SetUp() override
    {
        // The file lasts until SetUp returns, so it is there while the entry point runs but gone
        // when the test body starts.
        ScopedSchematicFile file(ThreeParameterArchive());
        effect = RavelboxMain(&TestHost);
        // A failure leaves SetUp here, before the null effect is dereferenced; TearDown still
        // runs, hence its own check.
        ASSERT_NE(nullptr, effect);
        synth = static_cast<VstSynth*>(static_cast<AudioEffect*>(effect->object))->m_pSynth;
    }
    void TearDown() override
    {
        if (effect)
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    CInstEditFloatPreset* Param(int i) { return CInstEditFloatPreset::ParameterAt(synth->m_params, i); }
    std::string Text(VstInt32 opcode, VstInt32 index)
    {
        // Wider than the host's buffer and filled with 'z': eight characters and the zero take
        // indexes 0 to 8, so a changed index 9 shows a write too far.
        char text[64];
        std::memset(text, 'z', sizeof text);
        effect->dispatcher(effect, opcode, index, 0, text, 0.0f);
        EXPECT_EQ('z', text[9]) << "the host's buffer holds 8 characters and the zero";
        return text;
    }

    AEffect* effect = nullptr;
    CSynth* synth = nullptr;
};

TEST_F(HostDispatcher, TheHostSeesThreeParametersInSchematicOrder)
{
    ASSERT_EQ(3, effect->numParams);
    ASSERT_EQ(3, synth->m_params.GetSize());
    EXPECT_EQ(synth->m_pRoot, Param(0)->m_pParent);
    EXPECT_NE(synth->m_pRoot, Param(1)->m_pParent) << "the nested one comes at its module's place";
    EXPECT_EQ(synth->m_pRoot, Param(1)->m_pParent->m_pParent);
    EXPECT_EQ(synth->m_pRoot, Param(2)->m_pParent);
}

TEST_F(HostDispatcher, NamesDisplaysAndLabelsCutToTheHostsBuffer)
{
    // "percent!" is exactly eight characters and stays whole, while the second name loses
    // everything after "Resonanc".
    const Texts expected[] = {{"Cutoff", "1200", "Hz"}, {"Resonanc", "0.707 of", "percent!"}, {"Gain", "", ""}};
    for (VstInt32 i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(expected[i].name), Text(effGetParamName, i)) << i;
        EXPECT_EQ(std::string(expected[i].display), Text(effGetParamDisplay, i)) << i;
        EXPECT_EQ(std::string(expected[i].label), Text(effGetParamLabel, i)) << i;
    }
    // One below and one past the valid indexes. As the buffer starts out full of 'z', an empty
    // result means the call wrote a zero rather than leaving the text alone.
    for (VstInt32 outside : {-1, 3})
        for (VstInt32 opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel})
            EXPECT_EQ("", Text(opcode, outside));
}

TEST_F(HostDispatcher, SetParameterReachesTheLinkedBoxBeforeItReturns)
{
    const float values[] = {0.25f, 0.5f, 1.0f};
    for (VstInt32 i = 0; i < 3; ++i) {
        CInstEditFloat* follower = Follower(Param(i));
        ASSERT_NE(nullptr, follower) << i;
        effect->setParameter(effect, i, values[i]);
        // Reads the box's stored member instead of asking it for a value, so the box must already
        // have been updated during setParameter.
        EXPECT_FLOAT_EQ(values[i], follower->m_value) << i;
        EXPECT_FLOAT_EQ(values[i], effect->getParameter(effect, i)) << i;
        CString expected;
        expected.Format("%f", double(values[i]));
        EXPECT_STREQ(expected.GetString(), Param(i)->m_text.GetString()) << i;
    }
    EXPECT_FLOAT_EQ(0.25f, effect->getParameter(effect, 0)) << "each index keeps its own value";
    // Index 3 is one past the last parameter; reading it back gives 0, not 0.9.
    effect->setParameter(effect, 3, 0.9f);
    EXPECT_EQ(0.0f, effect->getParameter(effect, 3));
}

}

namespace {

// A host's value beyond 0..1 is held at the nearer end; a NaN changes nothing and fires
// nothing, so no non-finite value reaches the schematic.
TEST_F(HostDispatcher, ValuesOutsideZeroToOneAreClampedAndNaNIsIgnored)
{
    struct Case {
        float given;
        float kept;
    };
    // The order of the rows matters: the NaN row expects 0.5 because the row before it left that
    // value.
    const Case cases[] = {
        {1.5f, 1.0f},      {-0.25f, 0.0f},     {INFINITY, 1.0f}, {-INFINITY, 0.0f},
        {0.5f, 0.5f},      {std::nanf(""), 0.5f}, {1e-30f, 1e-30f}, {1.0f, 1.0f},
    };
    CInstEditFloat* follower = Follower(Param(0));
    ASSERT_NE(nullptr, follower);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        effect->setParameter(effect, 0, c.given);
        EXPECT_EQ(c.kept, effect->getParameter(effect, 0));
        // For 1e-30 the "%f" text would be 0.000000, so the box has to receive the number itself
        // and not its text.
        EXPECT_EQ(c.kept, follower->m_value);
    }
}

}
