// Edit boxes in the real editor window: drawn with the viewed level they become children
// of the editor window, typing reaches them through the window's change routing, the
// small boxes and the edit-base components carry distinct ids, and a box whose control
// went with an earlier editor window gets a new one when the editor opens again.
#include <gtest/gtest.h>

#include <memory>
#include "engine/InstModule.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/VstEditor.h"
#include "frontpanel/VstWnd.h"
#include "platform/EditCtrl.h"
#include "platform/Wnd.h"
#include "platform/vst/AudioEffect.h"
#include "tests/frontpanel/edits/EditHarness.h"

namespace {

VstIntPtr VSTCALLBACK SilentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class QuietEffect : public AudioEffect {
public:
    using AudioEffect::AudioEffect;
    void process(float**, float**, VstInt32) override {}
};

// A hidden top-level window standing for the host's.
class HostWindow : public CWnd {
public:
    HostWindow() { Create(nullptr, "host", WS_POPUP | WS_CLIPCHILDREN, RECT{0, 0, 700, 500}, nullptr, 0); }
};

class EditorPath : public testing::Test {
protected:
    void SetUp() override
    {
        effect = std::make_unique<QuietEffect>(&SilentHost, 1, 0);
        editor = new CVstEditor(effect.get(), &bench.Synth());
    }
    void TearDown() override
    {
        // The effect deletes its editor, and with it the window, while the synth lives.
        effect.reset();
    }
    // What a paint of the editor window draws: the viewed level, and with it the boxes.
    void Paint()
    {
        TestCanvas canvas(600, 400);
        editor->m_pWnd->Draw(canvas.Graphics(), 600, 400);
    }

    EditBench bench;
    std::unique_ptr<QuietEffect> effect;
    CVstEditor* editor = nullptr;
};

TEST_F(EditorPath, TypingIntoTheEditorsBoxesFiresTheirOutputs)
{
    auto* base = bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"), 0, 0);
    auto* small = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloat"), 0, 10);
    auto* preset = bench.Add<CInstEditFloatPreset>(EditBench::TableRecord(276), 20, 0);
    CRecordingInst* baseSink = bench.Sink(base, "floatInput");
    CRecordingInst* smallSink = bench.Sink(small, "floatInput");
    CRecordingInst* presetSink = bench.Sink(preset, "floatInput");
    HostWindow host;
    ASSERT_TRUE(editor->open(host.m_hWnd));
    Paint();

    for (CInst* inst : {static_cast<CInst*>(base), static_cast<CInst*>(small), static_cast<CInst*>(preset)})
        EXPECT_GE(inst->controlId, 1024);
    EXPECT_NE(base->controlId, small->controlId);
    EXPECT_NE(preset->controlId, small->controlId);
    ASSERT_TRUE(base->HasEditWindow());
    ASSERT_TRUE(small->HasEditWindow());
    EXPECT_EQ(editor->m_pWnd->m_hWnd, GetParent(base->GetEdit()->m_hWnd));
    EXPECT_EQ(editor->m_pWnd->m_hWnd, GetParent(small->GetEdit()->m_hWnd));

    TypeInto(base->GetEdit(), "1.5");
    TypeInto(small->GetEdit(), "2.5");
    TypeInto(preset->GetEdit(), "0.75");
    EXPECT_EQ(1u, EditBench::Triggers(baseSink).size());
    EXPECT_EQ(1u, EditBench::Triggers(smallSink).size());
    EXPECT_EQ(1u, EditBench::Triggers(presetSink).size());
    EXPECT_FLOAT_EQ(1.5f, base->m_value);
    EXPECT_FLOAT_EQ(2.5f, small->m_fValue);
    EXPECT_FLOAT_EQ(0.75f, preset->GetParameter()) << "the host's next read gets the typed value";
}

TEST_F(EditorPath, BoxesOfALevelNotShownAreNotReachedByTyping)
{
    CInstModule* module = bench.Schematic().AddModule(bench.Root(), 30, 30);
    auto* inner = bench.Schematic().Add<CInstEditFloat>(module, EditBench::ToolboxRecord("EditFloat"), 0, 0);
    CSymbol* sinkRecord = bench.Schematic().Record("Sink", {"floatInput"}, {});
    auto* sink = bench.Schematic().Add<CRecordingInst>(module, sinkRecord);
    bench.Schematic().Link(inner, 0, sink, 0);
    HostWindow host;
    editor->open(host.m_hWnd);
    bench.Synth().m_pViewModule = module;
    Paint();
    ASSERT_TRUE(inner->HasEditWindow());
    TypeInto(inner->GetEdit(), "3");
    EXPECT_EQ(1u, EditBench::Triggers(sink).size());

    // The root is shown now: the inner box's notifications find no component, and a
    // value that arrives there still travels on.
    bench.Synth().m_pViewModule = bench.Root();
    inner->HideWindowControls();
    sink->Clear();
    inner->TriggerId(inner, 123456, 0);
    EXPECT_EQ(std::vector<std::string>{EditBench::Sender(inner) + ",123456"}, EditBench::Triggers(sink));
}

TEST_F(EditorPath, OpeningTheEditorAgainGivesTheBoxesNewControls)
{
    auto* box = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallString"), 0, 0);
    CRecordingInst* sink = bench.Sink(box, "stringInput");
    int firstId;
    {
        HostWindow host;
        editor->open(host.m_hWnd);
        Paint();
        ASSERT_TRUE(box->HasEditWindow());
        TypeInto(box->GetEdit(), "kept");
        firstId = box->controlId;
    }
    EXPECT_FALSE(box->HasEditWindow()) << "the control went with the host's window";
    HostWindow second;
    editor->open(second.m_hWnd);
    Paint();
    ASSERT_TRUE(box->HasEditWindow());
    EXPECT_EQ(editor->m_pWnd->m_hWnd, GetParent(box->GetEdit()->m_hWnd));
    EXPECT_EQ(firstId, box->controlId);
    EXPECT_STREQ("kept", box->GetEdit()->GetWindowText().GetString());
    sink->Clear();
    TypeInto(box->GetEdit(), "again");
    EXPECT_EQ(1u, EditBench::Triggers(sink).size());
}

}
