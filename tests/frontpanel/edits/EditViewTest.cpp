// The text-holding view component: its "Load" input takes the text, nothing else does,
// and nothing is fired; its schematic-editor buttons.
#include <gtest/gtest.h>

#include "engine/InstInput.h"
#include "frontpanel/InstEditView.h"
#include "tests/frontpanel/edits/EditHarness.h"

namespace {

// The probe's answer changes after the load, so the sink still reading "loaded" proves that the
// view kept the text it took on the trigger, rather than asking its source again on each read.
TEST(EditView, LoadTakesTheTextThatWaitsOnTheOutput)
{
    // The text is linked to input 0 throughout; the last argument of TriggerId picks the input
    // being fired, so triggers on 0 and 1 must leave the output empty although "loaded" is already
    // waiting.
    EditBench bench;
    auto* view = bench.Add<CInstEditView>(EditBench::TableRecord(194));
    ASSERT_EQ(3, view->m_inputs.GetSize());
    CRecordingInst* text = bench.Source(view, 0, "stringOutput");
    CRecordingInst* sink = bench.Sink(view, "stringInput");
    text->m_stringAnswer = "loaded";
    view->TriggerId(text, 1, 0);
    view->TriggerId(text, 2, 1); // "Show"
    EXPECT_STREQ("", sink->m_inputs.GetAt(0)->GetString().GetString());
    view->TriggerId(text, 3, CInstEditView::kLoadInput);
    text->m_stringAnswer = "changed later";
    EXPECT_STREQ("loaded", sink->m_inputs.GetAt(0)->GetString().GetString());
    for (const std::string& call : sink->m_calls)
        EXPECT_EQ(std::string::npos, call.find("TriggerId")) << "nothing is fired";
}

// Each row pairs a button code with its expected edit code: 2 gives 5, while 3 and -1, just
// outside the range, give 0.
TEST(EditView, HoverButtonsOfTheSchematicEditor)
{
    // Null arguments are enough here, since the view is never drawn, linked or triggered.
    CInstEditView view(nullptr, nullptr, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(3, view.GetEditKind());
    const int codes[][2] = {{0, 1}, {1, 2}, {2, 5}, {3, 0}, {-1, 0}};
    for (const auto& row : codes)
        EXPECT_EQ(row[1], view.MapEditCode(row[0])) << row[0];
}

}
