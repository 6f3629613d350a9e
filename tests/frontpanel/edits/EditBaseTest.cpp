// The edit-base components with real edit controls: the control is made on the first draw
// under the view's window, placed over the box at the view's zoom, shown and hidden; a
// value arriving at input 0 becomes the text and travels on once per stamp; typing fires
// output 0 with a fresh stamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstEditInt.h"
#include "frontpanel/InstEditString.h"
#include "platform/EditCtrl.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/MessageRecorder.h"

namespace {

using Fires = std::vector<std::string>;

// Gives the form EditBench::Triggers returns for one recorded call: sender, comma, stamp. The two
// have to stay alike, or the comparisons below fail.
std::string Fire(const CInst* sender, UINT stamp)
{
    return EditBench::Sender(sender) + "," + std::to_string(stamp);
}

class EditBase : public testing::Test {
protected:
    // A new bench for each test, so boxes and notification counts start afresh. PassStampCounter
    // is shared by the whole program and runs on, which is why tests read it first instead of
    // expecting fixed stamps.
    EditBench bench;
};

TEST_F(EditBase, FirstDrawMakesAnEditableControlOverTheBoxAtTheViewsZoom)
{
    auto* box = bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"), 5, 3);
    box->m_text = "1.5";
    EXPECT_EQ(nullptr, box->GetEdit()) << "no control before the first draw";
    bench.Draw(box, 8);
    ASSERT_TRUE(box->HasEditWindow());
    CEdit* edit = box->GetEdit();
    EXPECT_EQ(bench.View().GetSafeHwnd(), GetParent(edit->m_hWnd));
    EXPECT_EQ(box->controlId, edit->GetDlgCtrlID());
    EXPECT_STREQ("1.5", edit->GetWindowText().GetString());
    EXPECT_EQ(0, bench.View().m_notifications) << "making the control is not a change of its text";
    LONG style = GetWindowLongA(edit->m_hWnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(style & ES_AUTOHSCROLL);
    EXPECT_FALSE(style & ES_READONLY);
    // "editArea" (1, 0, 10, 2) from the box at (5, 3), 8 pixels per grid unit.
    RECT rect = ControlRect(edit);
    // The area is added to the box's place and the sum is scaled: left (5 + 1) * 8 = 48, top (3 +
    // 0) * 8 = 24, width 10 * 8 = 80, height 2 * 8 = 16.
    EXPECT_EQ(48, rect.left);
    EXPECT_EQ(24, rect.top);
    EXPECT_EQ(80, rect.right - rect.left);
    EXPECT_EQ(16, rect.bottom - rect.top);

    HWND first = edit->m_hWnd;
    // At zoom 12 the same cells give left 6 * 12 = 72, top 3 * 12 = 36 and width 10 * 12 = 120.
    bench.Draw(box, 12);
    EXPECT_EQ(first, box->GetEdit()->m_hWnd) << "later draws place the same control";
    rect = ControlRect(box->GetEdit());
    EXPECT_EQ(72, rect.left);
    EXPECT_EQ(36, rect.top);
    EXPECT_EQ(120, rect.right - rect.left);

    box->m_x = 10;
    // Placed from the new m_x: (10 + 1) * 8 = 88.
    box->MoveWindowControls(&bench.View(), 1, 0, 0, 8);
    EXPECT_EQ(88, ControlRect(box->GetEdit()).left) << "after a move in the editor";
}

// The left edge follows the same sum, (2 + 1) * 10 = 30, but the top is (2 + 2) * 10 = 40, where
// an area starting at row 0 would give 20.
TEST_F(EditBase, ThePresetBoxStandsTwoRowsLower)
{
    auto* box = bench.Add<CInstEditFloatPreset>(EditBench::TableRecord(276), 2, 2);
    bench.Draw(box, 10);
    RECT rect = ControlRect(box->GetEdit());
    EXPECT_EQ(30, rect.left);
    EXPECT_EQ(40, rect.top);
}

TEST_F(EditBase, HideAndShowFollowTheLevelShown)
{
    auto* box = bench.Add<CInstEditString>(EditBench::ToolboxRecord("EditString"));
    box->HideWindowControls();
    box->ShowWindowControls(); // nothing to show yet
    bench.Draw(box);
    ASSERT_TRUE(box->HasEditWindow());
    // The test window itself is never shown; the control's own visible style is what
    // hiding and showing change.
    auto shown = [&] { return (GetWindowLongA(box->GetEdit()->m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_TRUE(shown());
    box->HideWindowControls();
    EXPECT_FALSE(shown());
    box->ShowWindowControls();
    EXPECT_TRUE(shown());
}

TEST_F(EditBase, AMissingAreaIsReportedOnceAndMakesNoWindow)
{
    MessageRecorder rec;
    // A record with pins but no named area, so Draw has no place for a control.
    CSymbol* plain = bench.Schematic().Record("EditFloat", {"floatInput"}, {"floatOutput"});
    auto* box = bench.Add<CInstEditFloat>(plain);
    for (int i = 0; i < 5; ++i)
        bench.Draw(box);
    // The whole message list is compared after five draws, so a report repeated at a later draw
    // would show as an extra entry.
    EXPECT_EQ(std::vector<std::string>{"CInstEdit::Draw> pNamedArea!=NULL"}, rec.Texts());
    EXPECT_FALSE(box->HasEditWindow());
    CRecordingInst* sink = bench.Sink(box, "floatInput");
    box->TriggerId(box, 77, 0);
    EXPECT_EQ(Fires{Fire(box, 77)}, EditBench::Triggers(sink)) << "values still pass without a window";
}

// A value that arrives: what is shown, what is kept and what travels on, with a control
// and without one.
TEST_F(EditBase, AnArrivingValueBecomesTheTextAndTravelsOnOncePerStamp)
{
    // With a control, the new text makes it notify its parent, which calls OnEditChange; the box
    // reads the text back and fires as sender itself. Without one, the box keeps the float it
    // pulled and hands on the sender it was given.
    struct Row {
        bool window;
        float in;
        const char* text;
        float kept;
        bool senderIsBox; // else the incoming sender travels on
    };
    // The text has six decimals, so 0.1234567 shows as 0.123457 and loses its last digit when read
    // back. 10000000 comes back exact, so in its row the control changes the sender alone.
    const Row rows[] = {
        {false, 0.1234567f, "0.123457", 0.1234567f, false},
        {true, 0.1234567f, "0.123457", 0.123457f, true}, // read back from the "%f" text
        {false, -2.0f, "-2.000000", -2.0f, false},
        {true, 1e7f, "10000000.000000", 1e7f, true},
    };
    for (const Row& row : rows) {
        // A bench per row, because stamp 5000 is used in each and a box that had already seen it
        // would ignore the next value.
        EditBench local;
        auto* box = local.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"));
        CRecordingInst* source = local.Source(box, 0, "floatOutput");
        CRecordingInst* sink = local.Sink(box, "floatInput");
        source->m_floatAnswer = row.in;
        if (row.window)
            local.Draw(box);
        ASSERT_EQ(row.window, box->HasEditWindow());

        source->m_outputs.GetAt(0)->TriggerId(source, 5000);
        EXPECT_STREQ(row.text, box->m_text.GetString()) << row.in;
        EXPECT_FLOAT_EQ(row.kept, box->m_value) << row.in;
        EXPECT_EQ(Fires{Fire(row.senderIsBox ? static_cast<CInst*>(box) : source, 5000)},
                  EditBench::Triggers(sink))
            << "fires once, with the incoming stamp; window " << row.window;
        if (row.window) {
            EXPECT_STREQ(row.text, box->GetEdit()->GetWindowText().GetString());
            EXPECT_EQ(1, local.View().m_routed);
        }

        // The same pass again: nothing changes, nothing travels.
        source->m_floatAnswer = 9.0f;
        // The source now answers 9, so a box that took the value again for stamp 5000 would show
        // 9.000000.
        box->TriggerId(source, 5000, 0);
        EXPECT_STREQ(row.text, box->m_text.GetString());
        EXPECT_EQ(1u, EditBench::Triggers(sink).size());
    }
}

TEST_F(EditBase, TypingFiresOutputZeroWithAFreshStampEachTime)
{
    auto* box = bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"));
    CRecordingInst* sink = bench.Sink(box, "floatInput");
    bench.Draw(box);
    // The counter holds the stamp that is handed out next, so the two edits are expected to carry
    // before and before + 1.
    UINT before = PassStampCounter.load();
    TypeInto(box->GetEdit(), "5");
    TypeInto(box->GetEdit(), "5.25");
    EXPECT_EQ((Fires{Fire(box, before), Fire(box, before + 1)}), EditBench::Triggers(sink));
    EXPECT_FLOAT_EQ(5.25f, box->m_value);
    // This pull takes a stamp of its own after the two edits. The check below shows that being
    // read does not replace the last stamp of the box.
    EXPECT_FLOAT_EQ(5.25f, sink->m_inputs.GetAt(0)->GetFloat(TakePassStamp())) << "what the linked box pulls";
    EXPECT_EQ(before + 1, box->m_lastStamp);
}

// What each box makes of typed text, and of a value at input 0 with a control.
TEST_F(EditBase, TypedTextBecomesTheValueOfEachBox)
{
    auto* number = bench.Add<CInstEditInt>(EditBench::ToolboxRecord("EditSmallInt"), 0, 0);
    auto* text = bench.Add<CInstEditString>(EditBench::ToolboxRecord("EditString"), 0, 10);
    auto* preset = bench.Add<CInstEditFloatPreset>(EditBench::TableRecord(276), 0, 20);
    CRecordingInst* numberSink = bench.Sink(number, "intInput");
    CRecordingInst* textSink = bench.Sink(text, "stringInput");
    CRecordingInst* presetSink = bench.Sink(preset, "floatInput");
    // These draws make the controls. TypeInto does nothing without one, and the fire counts at the
    // end would come out short.
    for (CInst* inst : {static_cast<CInst*>(number), static_cast<CInst*>(text), static_cast<CInst*>(preset)})
        bench.Draw(inst);

    struct Row {
        const char* typed;
        int number;
        float preset;
    };
    // Leading blanks are skipped and parsing stops at the first character that does not fit: "
    // -7x" gives -7, "abc" gives 0, and "2.75" gives 2 in the integer box but 2.75 in the preset.
    // The text box keeps what was typed, blanks included. The empty text follows a filled one, so
    // it is still a change.
    const Row rows[] = {{"42", 42, 42.0f}, {"  -7x", -7, -7.0f}, {"abc", 0, 0.0f}, {"2.75", 2, 2.75f}, {"", 0, 0.0f}};
    for (const Row& row : rows) {
        TypeInto(number->GetEdit(), row.typed);
        TypeInto(text->GetEdit(), row.typed);
        TypeInto(preset->GetEdit(), row.typed);
        EXPECT_EQ(row.number, number->GetInt(0, 0)) << row.typed;
        EXPECT_STREQ(row.typed, text->GetString(0).GetString());
        EXPECT_FLOAT_EQ(row.preset, preset->GetParameter()) << "the host reads the typed value";
    }
    size_t count = sizeof rows / sizeof rows[0];
    EXPECT_EQ(count, EditBench::Triggers(numberSink).size());
    EXPECT_EQ(count, EditBench::Triggers(textSink).size());
    EXPECT_EQ(count, EditBench::Triggers(presetSink).size());
}

TEST_F(EditBase, AnIntegerArrivingIsShownWithItsDecimalText)
{
    auto* box = bench.Add<CInstEditInt>(EditBench::ToolboxRecord("EditSmallInt"));
    CRecordingInst* source = bench.Source(box, 0, "intOutput");
    CRecordingInst* sink = bench.Sink(box, "intInput");
    bench.Draw(box);
    source->m_intAnswer = -31;
    source->m_outputs.GetAt(0)->TriggerId(source, 900);
    EXPECT_STREQ("-31", box->GetEdit()->GetWindowText().GetString());
    // The sink gets the number back from the box after it went through the control as the text
    // "-31".
    EXPECT_EQ(-31, sink->m_inputs.GetAt(0)->GetInt(TakePassStamp()));
    EXPECT_EQ(Fires{Fire(box, 900)}, EditBench::Triggers(sink));
}

// The text box fires from its control's notification with a fresh stamp, also while a
// text that arrived is shown, and then not again.
TEST_F(EditBase, AStringArrivingAtTheTextBox)
{
    for (bool window : {false, true}) {
        EditBench local;
        auto* box = local.Add<CInstEditString>(EditBench::ToolboxRecord("EditString"));
        CRecordingInst* source = local.Source(box, 0, "stringOutput");
        CRecordingInst* sink = local.Sink(box, "stringInput");
        if (window)
            local.Draw(box);
        source->m_stringAnswer = "hello \"world\"";
        // Read right before the trigger, since a stamp taken in between would shift the expected
        // number. With a control the box fires with this stamp, unlike the float box, which sends
        // the incoming one on.
        UINT fresh = PassStampCounter.load();
        source->m_outputs.GetAt(0)->TriggerId(source, 31337);
        EXPECT_STREQ("hello \"world\"", box->GetString(0).GetString());
        EXPECT_EQ(Fires{window ? Fire(box, fresh) : Fire(source, 31337)}, EditBench::Triggers(sink)) << window;
        source->m_outputs.GetAt(0)->TriggerId(source, 31337);
        EXPECT_EQ(1u, EditBench::Triggers(sink).size()) << "once per stamp";
        // The box remembers the stamp that arrived, not the fresh one it fired with; that is how
        // the second trigger with 31337 is recognised.
        EXPECT_EQ(31337u, box->m_lastStamp);
    }
}

// A control whose window went with the editor window (the host closed the editor) is
// made again under the window of the next draw.
TEST_F(EditBase, AControlLostWithItsParentIsMadeAgainAtTheNextDraw)
{
    auto* box = bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"));
    box->m_text = "3";
    bench.Draw(box);
    ASSERT_TRUE(box->HasEditWindow());
    // Destroying a parent window destroys its child controls too, so the box has to notice that
    // its control is gone.
    DestroyWindow(bench.View().m_hWnd);
    EXPECT_FALSE(box->HasEditWindow());
    TypeInto(box->GetEdit(), "4"); // no window: nothing happens

    // The second view has the same synth, so FindControl still finds the box by its id.
    EditParentView reopened(&bench.Synth());
    TestCanvas canvas(100, 100);
    box->Draw(&reopened, canvas.Graphics(), 8);
    ASSERT_TRUE(box->HasEditWindow());
    EXPECT_EQ(reopened.GetSafeHwnd(), GetParent(box->GetEdit()->m_hWnd));
    // The text comes from the box, not from the lost control: "3" was set before the first draw,
    // and the "4" typed without a window left no trace.
    EXPECT_STREQ("3", box->GetEdit()->GetWindowText().GetString());
    TypeInto(box->GetEdit(), "4");
    EXPECT_EQ(1, reopened.m_routed);
    EXPECT_FLOAT_EQ(4.0f, box->m_value);
}

TEST_F(EditBase, ADrawWithoutAWindowLeavesTheControlToTheNextDrawInOne)
{
    auto* box = bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"));
    // This view has no window that could be the parent of a control. Such a draw must not count as
    // the first one, or the box would stay without a control afterwards.
    CViewBase offscreen;
    offscreen.m_viewName = "sch";
    TestCanvas canvas(100, 100);
    box->Draw(&offscreen, canvas.Graphics(), 8);
    EXPECT_FALSE(box->HasEditWindow());
    bench.Draw(box);
    EXPECT_TRUE(box->HasEditWindow());
}

TEST_F(EditBase, CreateWindowControlsMakesANewControlInThePlaceOfTheOld)
{
    auto* box = bench.Add<CInstEditString>(EditBench::ToolboxRecord("EditString"));
    bench.Draw(box);
    TypeInto(box->GetEdit(), "kept");
    HWND old = box->GetEdit()->m_hWnd;
    // The call gets no view, so the parent has to be known from the earlier draw. The old window
    // goes with its contents, so the typed text must be carried over.
    box->CreateWindowControls();
    ASSERT_TRUE(box->HasEditWindow());
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(bench.View().GetSafeHwnd(), GetParent(box->GetEdit()->m_hWnd));
    EXPECT_STREQ("kept", box->GetEdit()->GetWindowText().GetString());
}

TEST_F(EditBase, DestructionDestroysTheControl)
{
    auto* box = bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"));
    bench.Draw(box);
    // The handle is copied first, because box points to a destroyed object after DeleteFromLevel.
    HWND control = box->GetEdit()->m_hWnd;
    ASSERT_TRUE(IsWindow(control));
    DeleteFromLevel(box);
    EXPECT_FALSE(IsWindow(control));
}

}
