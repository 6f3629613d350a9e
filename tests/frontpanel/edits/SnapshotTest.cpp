// State snapshots set the small preset boxes by their position among the preset controls:
// the value and the text change, the control and the outputs do not, and the new value
// goes out with the next pull or event.
#include <gtest/gtest.h>

#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/State.h"
#include "frontpanel/InstEdit.h"
#include "platform/EditCtrl.h"
#include "tests/frontpanel/edits/EditHarness.h"

namespace {

TEST(Snapshot, SetsThePresetBoxesByPositionAndSendsNothing)
{
    EditBench bench;
    auto* first = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloatPreset"), 0, 0);
    auto* plain = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloat"), 0, 8);
    auto* gone = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloatPreset"), 0, 16);
    auto* second = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallIntPreset"), 0, 24);
    auto* third = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloatPreset"), 0, 32);
    CRecordingInst* firstSink = bench.Sink(first, "floatInput");
    CRecordingInst* secondSink = bench.Sink(second, "intInput");
    for (CInstEdit* box : {first, plain, gone, second, third}) {
        bench.Draw(box);
        TypeInto(box->GetEdit(), "1");
    }
    // A box that goes leaves the list; the ones behind it move up.
    DeleteFromLevel(gone);
    ASSERT_EQ(3, bench.Synth().m_presetControls.GetSize());
    EXPECT_EQ(1, second->m_presetIndex);
    firstSink->Clear();
    secondSink->Clear();

    CState state;
    const float values[] = {0.5f, 2.7f, -1.25f, 8.0f, 9.0f}; // more values than controls
    for (int i = 0; i < 5; ++i)
        state.m_values[i] = values[i];
    state.m_valueCount = 5;
    // The snapshot re-wires the root level: it keeps the two links to the probes.
    const CInst* ends[2][2] = {{first, firstSink}, {second, secondSink}};
    for (int i = 0; i < 2; ++i) {
        state.m_linkStart[i] = ends[i][0]->instId;
        state.m_linkEnd[i] = ends[i][1]->instId;
    }
    state.m_linkCount = 2;
    state.SetState(&bench.Synth());

    EXPECT_FLOAT_EQ(0.5f, first->m_fValue);
    EXPECT_STREQ("0.500000", first->m_text.GetString());
    EXPECT_EQ(2, second->m_nValue);
    EXPECT_STREQ("2", second->m_text.GetString());
    EXPECT_FLOAT_EQ(-1.25f, third->m_fValue);
    EXPECT_FLOAT_EQ(1.0f, plain->m_fValue) << "no preset control";
    for (CInstEdit* box : {first, second, third})
        EXPECT_STREQ("1", box->GetEdit()->GetWindowText().GetString()) << "the control shows the old text";
    EXPECT_TRUE(firstSink->m_calls.empty());
    EXPECT_TRUE(secondSink->m_calls.empty());
    ASSERT_EQ(2, bench.Root()->GetSchematic()->m_links.GetSize());

    EXPECT_FLOAT_EQ(0.5f, firstSink->m_inputs.GetAt(0)->GetFloat(TakePassStamp()));
    EXPECT_EQ(2, secondSink->m_inputs.GetAt(0)->GetInt(TakePassStamp()));
}

}
