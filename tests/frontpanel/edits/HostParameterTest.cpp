// The preset edit components as the host's parameters: collected depth first in level
// order, set and read by index with the value reaching linked components before the call
// returns, their texts pulled from the inputs "Name", "Disp" and "Label".
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "platform/EditCtrl.h"
#include "tests/frontpanel/edits/EditHarness.h"

namespace {

using Fires = std::vector<std::string>;

// Exercises the preset component directly on an EditBench, without the plug-in's entry point. A
// value arrives either through SetParameter or as an event at input 0, and both ways end in a
// stored number, its text and an event to the linked components; recording components stand at the
// links to supply answers and log those events. Indexes exist only once CollectParameters has
// filled the synth's list, so the tests that look parameters up call it after building their
// schematic.
class HostParameter : public testing::Test {
protected:
    CInstEditFloatPreset* AddParameter(CInstModule* module, int y = 0)
    {
        return bench.Schematic().Add<CInstEditFloatPreset>(module, EditBench::TableRecord(276), 0, y);
    }
    CObArray& Params() { return bench.Synth().m_params; }

    EditBench bench;
};

TEST_F(HostParameter, CollectedDepthFirstInLevelOrder)
{
    CInstEditFloatPreset* first = AddParameter(bench.Root());
    CInstModule* outer = bench.Schematic().AddModule(bench.Root());
    CInstEditFloatPreset* nested = AddParameter(outer);
    CInstModule* inner = bench.Schematic().AddModule(outer);
    CInstEditFloatPreset* deepest = AddParameter(inner);
    CInstEditFloatPreset* afterInner = AddParameter(outer, 10);
    CInstEditFloatPreset* third = AddParameter(bench.Root(), 10);
    bench.Synth().CollectParameters(&Params());
    ASSERT_EQ(5, Params().GetSize());
    // The tree is first, outer (nested, inner (deepest), afterInner), third. Taking each level's
    // own parameters before going into modules would put third in second place.
    const CInstEditFloatPreset* expected[] = {first, nested, deepest, afterInner, third};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], CInstEditFloatPreset::ParameterAt(Params(), i)) << i;
}

TEST_F(HostParameter, SettingStoresFormatsAndFiresBeforeReturning)
{
    CInstEditFloatPreset* param = AddParameter(bench.Root());
    CRecordingInst* sink = bench.Sink(param, "floatInput");
    // Drawing gives the component its edit control, which the next line types into.
    bench.Draw(param);
    TypeInto(param->GetEdit(), "old");
    // Drops whatever was logged during the setup, so the counts below cover the SetParameter calls
    // alone.
    sink->Clear();

    // Only reads the counter without taking a stamp; the event is expected to carry this very
    // number, so SetParameter has to use the next one due.
    UINT stamp = PassStampCounter.load();
    param->SetParameter(0.25f);
    EXPECT_FLOAT_EQ(0.25f, param->GetParameter());
    EXPECT_STREQ("0.250000", param->m_text.GetString());
    EXPECT_EQ(Fires{EditBench::Sender(param) + "," + std::to_string(stamp)}, EditBench::Triggers(sink));
    // The logged event holds just a sender and a stamp; the linked component fetches the number
    // itself through its input.
    EXPECT_FLOAT_EQ(0.25f, sink->m_inputs.GetAt(0)->GetFloat(TakePassStamp())) << "what the linked component pulls";
    EXPECT_STREQ("old", param->GetEdit()->GetWindowText().GetString()) << "the control keeps its text";

    param->SetParameter(1.0f);
    EXPECT_EQ(2u, EditBench::Triggers(sink).size()) << "every host change fires, with a new stamp";
}

TEST_F(HostParameter, TextsComeFromTheThreeInputsAtEveryCall)
{
    CInstEditFloatPreset* param = AddParameter(bench.Root());
    EXPECT_STREQ("", param->GetParameterName().GetString());
    EXPECT_STREQ("", param->GetParameterDisplay().GetString());
    EXPECT_STREQ("", param->GetParameterLabel().GetString());

    CRecordingInst* name = bench.Source(param, CInstEditFloatPreset::kNameInput, "stringOutput");
    CRecordingInst* display = bench.Source(param, CInstEditFloatPreset::kDisplayInput, "stringOutput");
    CRecordingInst* label = bench.Source(param, CInstEditFloatPreset::kLabelInput, "stringOutput");
    name->m_stringAnswer = "Cutoff frequency";
    display->m_stringAnswer = "1200";
    label->m_stringAnswer = "Hz";
    EXPECT_STREQ("Cutoff frequency", param->GetParameterName().GetString()) << "whole; the host's buffer cuts it";
    EXPECT_STREQ("1200", param->GetParameterDisplay().GetString());
    EXPECT_STREQ("Hz", param->GetParameterLabel().GetString());
    // No event announces the new answer, so the display has to be asked for again at each call and
    // not kept from the last one.
    display->m_stringAnswer = "1300";
    EXPECT_STREQ("1300", param->GetParameterDisplay().GetString());
    param->SetParameter(0.5f);
    EXPECT_STREQ("1300", param->GetParameterDisplay().GetString()) << "the value text is not the display";
}

TEST_F(HostParameter, EventsAtTheTextInputsFireNothingAndSpendTheirStamp)
{
    CInstEditFloatPreset* param = AddParameter(bench.Root());
    CRecordingInst* source = bench.Source(param, 0, "floatOutput");
    CRecordingInst* sink = bench.Sink(param, "floatInput");
    // The source has its answer ready from the start, so a pull made too early would show up as
    // 0.75 where 0 is expected.
    source->m_floatAnswer = 0.75f;
    // Inputs 1, 2 and 3 get the stamps 101, 102 and 103.
    for (int input = 1; input <= 3; ++input)
        param->TriggerId(source, UINT(100 + input), input);
    EXPECT_TRUE(sink->m_calls.empty());
    // Input 0 would normally take the value, but 103 was used up at input 3, so the event is
    // ignored; 104 below is new and goes through.
    param->TriggerId(source, 103, 0);
    EXPECT_TRUE(sink->m_calls.empty()) << "the stamp of the event at input 3";
    EXPECT_FLOAT_EQ(0.0f, param->GetParameter());
    param->TriggerId(source, 104, 0);
    // With no control drawn, the event is passed on under the source's name. In the next test,
    // where a control exists, the component itself is the sender.
    EXPECT_EQ(Fires{EditBench::Sender(source) + ",104"}, EditBench::Triggers(sink));
    EXPECT_FLOAT_EQ(0.75f, param->GetParameter());
    EXPECT_STREQ("0.750000", param->m_text.GetString());
}

TEST_F(HostParameter, AValueAtInputZeroWithAControlIsShownAndReadBack)
{
    CInstEditFloatPreset* param = AddParameter(bench.Root());
    CRecordingInst* source = bench.Source(param, 0, "floatOutput");
    CRecordingInst* sink = bench.Sink(param, "floatInput");
    bench.Draw(param);
    source->m_floatAnswer = 0.1234567f;
    // Fires from the source's output, so the event travels over the link instead of being handed
    // to the component directly.
    source->m_outputs.GetAt(0)->TriggerId(source, 5555);
    EXPECT_STREQ("0.123457", param->GetEdit()->GetWindowText().GetString());
    // The value went through the control's text: 0.1234567 became "0.123457" and was parsed again.
    // The difference of about 3e-7 is more than EXPECT_FLOAT_EQ tolerates, so the unrounded number
    // would fail.
    EXPECT_FLOAT_EQ(0.123457f, param->GetParameter());
    EXPECT_EQ(Fires{EditBench::Sender(param) + ",5555"}, EditBench::Triggers(sink));
}

TEST_F(HostParameter, OutsideTheListAndAfterAComponentWentThereIsNoParameter)
{
    CInstEditFloatPreset* first = AddParameter(bench.Root());
    CInstEditFloatPreset* second = AddParameter(bench.Root(), 10);
    CInstEditFloatPreset* third = AddParameter(bench.Root(), 20);
    bench.Synth().CollectParameters(&Params());
    for (int index : {-1, 3, 100})
        EXPECT_EQ(nullptr, CInstEditFloatPreset::ParameterAt(Params(), index)) << index;
    // The list is not collected again after this. The deleted component's slot stays and answers
    // null, so the third parameter is still found at index 2 and does not move down to 1.
    DeleteFromLevel(second);
    ASSERT_EQ(3, Params().GetSize()) << "every other parameter keeps its index";
    EXPECT_EQ(first, CInstEditFloatPreset::ParameterAt(Params(), 0));
    EXPECT_EQ(nullptr, CInstEditFloatPreset::ParameterAt(Params(), 1));
    EXPECT_EQ(third, CInstEditFloatPreset::ParameterAt(Params(), 2));
}

}
