// The mouse components: what each does with every mouse-event code, the positions the
// converters compute, the button-event splitters, and real mouse messages through an
// editor window's panel: a drag that takes the capture and gives it back.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#include "components/InstConv.h"
#include "engine/PlayerApp.h"
#include "frontpanel/InstBSwitchMouse.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstMLDown.h"
#include "frontpanel/InstMLUp.h"
#include "frontpanel/InstMouseButtons.h"
#include "frontpanel/InstMouseDrag.h"
#include "frontpanel/InstMouseEvent.h"
#include "frontpanel/InstMouseToXY.h"
#include "frontpanel/InstMouseToXYabs.h"
#include "frontpanel/VstWnd.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/StreamFixtures.h"

namespace {

// The codes of the mouse events that a probe at a component's output saw.
std::vector<int> CodesSeen(const CRecordingInst& probe)
{
    // A recorded call reads "MouseEventRight(view,code,(x;y),...", so the text after the first
    // comma starts with the code, and std::stoi stops at the next comma. Calls of other kinds are
    // skipped, and the order of arrival is kept.
    std::vector<int> codes;
    for (const std::string& call : probe.m_calls)
        if (call.rfind("MouseEventRight(", 0) == 0)
            codes.push_back(std::stoi(call.substr(call.find(',') + 1)));
    return codes;
}

// The catalogue's record of each type: the toolbox's for the types made by key.
template <typename T>
CSymbol* RecordOf()
{
    // The types without a key here, such as CInstMLDown and CInstMLUp, are looked up by number.
    // T::kTypeId is compiled for every T, so even a type found by its key must declare it.
    const char* key = std::is_same_v<T, CInstMouseDrag>       ? "MouseDrag"
                      : std::is_same_v<T, CInstMouseToXY>      ? "MouseToXY"
                      : std::is_same_v<T, CInstMouseToXYabs>   ? "MouseToXYabs"
                      : std::is_same_v<T, CInstBSwitchMouse>   ? "BSwitchMouse"
                      : std::is_same_v<T, CInstMouseButtons>   ? "MouseButtons"
                      : std::is_same_v<T, CInstMouseEvent>     ? "MouseEvent"
                                                               : nullptr;
    return key ? ToolboxRecord(key) : TableRecord(T::kTypeId);
}

// The tests call the components directly, with no window or message between. Each test gets a new
// fixture, so the capture and the handled flags of the view never carry over from one test to the
// next.
class MouseComponents : public testing::Test {
protected:
    template <typename T>
    T* Make()
    {
        return b.Add<T>(b.Root(), RecordOf<T>());
    }
    // Four inputs of one type let a single probe listen to four outputs at once. The "@n" at the
    // end of each recorded call names the input it came in by, and so the output that sent it.
    CRecordingInst* Probe(const char* input = "mouseeventInput")
    {
        return b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {input, input, input, input}, {}));
    }
    // The grid position is fixed at 5.55, 2.35 and differs from pt / zoom (55 / 10 = 5.5), so a
    // test can tell whether a component passed the given position on or worked it out from the
    // pixel.
    bool Send(CInst* inst, int code, POINT pt = {55, 23}, int zoom = 10)
    {
        return inst->MouseEventRight(&view, code, pt, 5.55f, 2.35f, nullptr, zoom, 0);
    }

    SchematicBuilder b;
    // Declared after the builder and so destroyed before it. A drag may still hold the view then,
    // as at the end of the drag test, which relies on the view's destructor clearing the drag's
    // reference to it.
    CVstWnd view; // a view object without a window
};

// The expected outcome of one code. The answer is what MouseEventRight returns; the two flags are
// what the view holds after the call. The window sends 0 for a button-down, 1 for a button-up, 3
// for a move, and 2 and 4 for a button-up and a move while a component holds the mouse.
struct CodeCase {
    int code;
    std::vector<int> passed;  // codes at output 0
    bool answer;
    bool clickHandled;
    bool hoverHandled;
};

TEST_F(MouseComponents, ButtonComponentsPassTheirCodeClaimTheClickAndTakeTheHover)
{
    // Taking a click and answering true are separate: code 0 passes and sets the click flag but
    // answers false, so other components still get the button-down. The hover, code 3, answers
    // true and is not passed on.
    const CodeCase downCases[] = {
        {0, {0}, false, true, false}, {1, {}, false, false, false}, {2, {}, false, false, false},
        {3, {}, true, false, true},   {4, {}, false, false, false},
    };
    const CodeCase upCases[] = {
        {0, {}, false, false, false}, {1, {1}, false, true, false}, {2, {}, false, false, false},
        {3, {}, true, false, true},   {4, {}, false, false, false},
    };
    // Both are held as CInst* so that the two pairs in the loop below have the same type, which
    // the braced list needs.
    CInst* down = Make<CInstMLDown>();
    CInst* up = Make<CInstMLUp>();
    CRecordingInst* probe = Probe();
    b.Link(down, 0, probe, 0);
    b.Link(up, 0, probe, 1);
    for (auto [inst, cases] : {std::pair{down, downCases}, std::pair{up, upCases}}) {
        // The pairs hold the tables as plain pointers, which carry no length, so the count is
        // written out: one row for each code from 0 to 4. A row added to a table needs this bound
        // changed too.
        for (int i = 0; i < 5; ++i) {
            const CodeCase& c = cases[i];
            probe->Clear();
            // The flags and the cursor outlast a call. Without the reset, the click flag set by
            // code 0 could still be up when code 1 expects it down, and a hand left from before
            // could pass for a new one.
            view.m_bClickHandled = 0;
            view.m_bHoverHandled = 0;
            SetCursor(nullptr);
            EXPECT_EQ(c.answer, Send(inst, c.code)) << inst->GetClassName() << " code " << c.code;
            EXPECT_EQ(c.passed, CodesSeen(*probe)) << inst->GetClassName() << " code " << c.code;
            EXPECT_EQ(c.clickHandled, view.m_bClickHandled != 0) << inst->GetClassName() << " code " << c.code;
            EXPECT_EQ(c.hoverHandled, view.m_bHoverHandled != 0) << inst->GetClassName() << " code " << c.code;
            if (c.hoverHandled)
                EXPECT_EQ(CursorForId(IDC_CURSOR_HAND), GetCursor());
        }
    }
    // What passes on is the event as it came.
    probe->Clear();
    Send(down, 0, POINT{7, 9}, 12);
    EXPECT_EQ("MouseEventRight(" + CRecordingInst::Arg(static_cast<const void*>(&view)) + ",0,(7;9),5.55,2.35," +
                  CRecordingInst::Arg(static_cast<const void*>(nullptr)) + ",12) @0",
              probe->Last());
}

// The steps build on each other: each answer depends on whether this drag is running and on who
// holds the view, as the calls before left it. The probe is not cleared in between, so its record
// at the end covers the whole sequence of both drags.
TEST_F(MouseComponents, ADragTakesTheMouseOnceAndPassesOnlyItsMoves)
{
    auto* drag = Make<CInstMouseDrag>();
    auto* other = Make<CInstMouseDrag>();
    CRecordingInst* probe = Probe();
    b.Link(drag, 0, probe, 0);
    b.Link(other, 0, probe, 1);

    EXPECT_FALSE(Send(drag, 4)) << "a move before the drag";
    EXPECT_FALSE(Send(drag, 2)) << "an end before the drag";
    EXPECT_TRUE(Send(drag, 3));
    EXPECT_EQ(1, view.m_bHoverHandled);
    EXPECT_TRUE(Send(drag, 0));
    EXPECT_EQ(drag, view.m_pCapture);
    EXPECT_EQ(1, view.m_bClickHandled);
    EXPECT_FALSE(Send(drag, 0)) << "already dragging";
    EXPECT_FALSE(Send(other, 0)) << "another drag while the first holds the mouse";
    // The view is held, but not by this drag, so the move is neither claimed nor passed on.
    EXPECT_FALSE(Send(other, 4));
    EXPECT_TRUE(Send(drag, 4));
    EXPECT_TRUE(Send(drag, 4));
    // A plain button-up does not end a drag. It still holds the mouse afterwards, as the true
    // answer to code 2 on the next line shows.
    EXPECT_FALSE(Send(drag, 1));
    EXPECT_TRUE(Send(drag, 2));
    EXPECT_EQ(nullptr, view.m_pCapture);
    EXPECT_EQ(CursorForId(IDC_CURSOR_ARROW), GetCursor());
    // The start (0), the hover (3) and the end (2) were answered true but never passed on; only
    // the two moves made while dragging reach the output.
    EXPECT_EQ((std::vector<int>{4, 4}), CodesSeen(*probe));
    EXPECT_TRUE(Send(other, 0)) << "free again";
    EXPECT_EQ(other, view.m_pCapture);
}

// A drag removed with its module while it holds the mouse lets go of it: the view never
// reaches a deleted component through its capture field.
TEST_F(MouseComponents, ADragDestroyedWhileHoldingTheMouseLetsGoOfIt)
{
    // Owned by the test and not by the builder, so that it can be destroyed at a chosen moment
    // while the view lives on.
    auto drag = std::make_unique<CInstMouseDrag>(&b.Synth(), b.Root(), RecordOf<CInstMouseDrag>(), 0, 0, 0, 0);
    ASSERT_TRUE(Send(drag.get(), 0));
    ASSERT_EQ(drag.get(), view.m_pCapture);
    drag.reset();
    EXPECT_EQ(nullptr, view.m_pCapture);

    // A view that goes first leaves the drag without a view to let go of.
    auto other = std::make_unique<CInstMouseDrag>(&b.Synth(), b.Root(), RecordOf<CInstMouseDrag>(), 0, 0, 0, 0);
    {
        // The drag and the view point at each other, through m_pCaptureView and m_pCapture.
        // Whichever goes first has to clear the other's pointer, or the drag's own destructor
        // would later reach a view that is gone.
        CVstWnd shortLived;
        ASSERT_TRUE(other->MouseEventRight(&shortLived, 0, POINT{1, 1}, 0.1f, 0.1f, nullptr, 10, 0));
    }
    EXPECT_EQ(nullptr, other->m_pCaptureView);
    EXPECT_EQ(0, other->m_bDragging);
}

// The absolute position is pt / zoom, and the relative one subtracts the view's mouse offset from
// it. In the first row 55 / 10 = 5.5 and 5.5 - 2.0 = 3.5; in the third 2 / 4 = 0.5 and 0.5 -
// (-1.0) = 1.5.
struct PositionCase {
    int zoom;
    POINT pt;
    float offsetX, offsetY;
    float relX, relY;  // MouseToXY
    float absX, absY;  // MouseToXYabs
    bool fires;
};

TEST_F(MouseComponents, PointerPositionsInGridUnitsAtEveryCodeAndNoneBelowZoomOne)
{
    const PositionCase cases[] = {
        {10, {55, 23}, 2.0f, 1.0f, 3.5f, 1.3f, 5.5f, 2.3f, true},
        {8, {40, 4}, 0.0f, 0.0f, 5.0f, 0.5f, 5.0f, 0.5f, true},
        {4, {2, 6}, -1.0f, 0.5f, 1.5f, 1.0f, 0.5f, 1.5f, true},
        {0, {55, 23}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},
        {-3, {55, 23}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},
    };
    for (const PositionCase& c : cases) {
        for (int code = 0; code <= 4; ++code) {
            // New components for each code start with both values at 0, so a position left by the
            // code before cannot pass for one computed now.
            auto* rel = Make<CInstMouseToXY>();
            auto* abs = Make<CInstMouseToXYabs>();
            CRecordingInst* probe = Probe("floatInput");
            b.Link(rel, 0, probe, 0);
            b.Link(rel, 1, probe, 1);
            b.Link(abs, 0, probe, 2);
            b.Link(abs, 1, probe, 3);
            view.m_mouseOffset.x = c.offsetX;
            view.m_mouseOffset.y = c.offsetY;
            EXPECT_FALSE(Send(rel, code, c.pt, c.zoom));
            EXPECT_FALSE(Send(abs, code, c.pt, c.zoom));
            const std::string where = "zoom " + std::to_string(c.zoom) + " code " + std::to_string(code);
            EXPECT_FLOAT_EQ(c.relX, rel->GetFloat(0, 0)) << where;
            EXPECT_FLOAT_EQ(c.relY, rel->GetFloat(0, 1)) << where;
            EXPECT_FLOAT_EQ(c.absX, abs->GetFloat(0, 0)) << where;
            EXPECT_FLOAT_EQ(c.absY, abs->GetFloat(0, 1)) << where;
            // Only outputs 0 and 1 carry a position; asking for another index gives 0.
            EXPECT_EQ(0.0f, rel->GetFloat(0, 2));
            // Two calls from each converter. The relative one was sent its event first, so calls 0
            // and 1 are its x and y.
            ASSERT_EQ(c.fires ? 4u : 0u, probe->m_calls.size()) << where;
            if (!c.fires)
                continue;
            // Output 0 before output 1, each with its own stamp.
            EXPECT_NE(std::string::npos, probe->m_calls[0].find("@0"));
            EXPECT_NE(std::string::npos, probe->m_calls[1].find("@1"));
            // The "@n" part always differs between the two inputs, so it is cut off before
            // comparing. Both calls come from the same sender, which leaves the stamp to make the
            // difference.
            EXPECT_NE(probe->m_calls[0].substr(0, probe->m_calls[0].find(" @")),
                      probe->m_calls[1].substr(0, probe->m_calls[1].find(" @")));
        }
    }
}

TEST_F(MouseComponents, TheMouseSwitchPassesEveryCodeOnlyWhileItsInputIsTrue)
{
    auto* sw = Make<CInstBSwitchMouse>();
    auto* on = b.Add<CRecordingInst>(b.Root(), b.Record("On", {}, {"binaryOutput"}));
    CRecordingInst* probe = Probe("mouseInput");
    b.Link(on, 0, sw, 1);
    b.Link(sw, 0, probe, 0);
    for (bool state : {false, true}) {
        // The answer changes without any trigger to the switch, so this passes only if the switch
        // asks its input anew when an event comes.
        on->m_boolAnswer = state;
        probe->Clear();
        for (int code = 0; code <= 4; ++code)
            EXPECT_FALSE(Send(sw, code));
        const std::vector<int> expected = state ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{};
        EXPECT_EQ(expected, CodesSeen(*probe)) << state;
    }
}

TEST_F(MouseComponents, ButtonEventsAreSplitByButtonAndByState)
{
    auto* buttons = Make<CInstMouseButtons>();
    auto* states = Make<CInstMouseEvent>();
    auto* position = Make<CInstMouseToXY>();
    CRecordingInst* byButton = Probe("mousebuttonInput");
    CRecordingInst* byState = Probe("mouseeventInput");
    for (int i = 0; i < 4; ++i)
        b.Link(buttons, i, byButton, i);
    b.Link(states, 0, byState, 0);
    b.Link(states, 1, byState, 1);
    struct Row {
        int value;           // the button number, or the state
        std::string button;  // where MouseButtons sends it ("" nowhere)
        std::string state;   // where MouseEvent sends it
    };
    // Each value is used twice, as the button number for one splitter and as the state for the
    // other. Buttons 0 to 3 go to the output of the same number; state 1 goes to output 0 and
    // state 2 to output 1. Anything else goes nowhere, and Last() is then empty.
    const Row rows[] = {{0, "@0", ""}, {1, "@1", "@0"}, {2, "@2", "@1"}, {3, "@3", ""}, {4, "", ""}, {-1, "", ""}};
    for (const Row& row : rows) {
        byButton->Clear();
        byState->Clear();
        buttons->MouseButtonRight("b", row.value, 1, 1.5f, 2.5f, 77, 0);
        states->MouseButtonRight("s", 3, row.value, 1.5f, 2.5f, 77, 0);
        EXPECT_EQ(row.button.empty() ? "" : "MouseButtonRight(\"b\"," + std::to_string(row.value) + ",1,1.5,2.5,77) " + row.button,
                  byButton->Last()) << row.value;
        EXPECT_EQ(row.state.empty() ? "" : "MouseButtonRight(\"s\",3," + std::to_string(row.value) + ",1.5,2.5,77) " + row.state,
                  byState->Last()) << row.value;
    }
    // A button event gives MouseToXY its position.
    position->MouseButtonRight("p", 0, 1, 4.25f, -2.0f, 0, 0);
    // The position is taken as it came: a button event brings no view, so neither zoom nor mouse
    // offset is applied.
    EXPECT_EQ(4.25f, position->GetFloat(0, 0));
    EXPECT_EQ(-2.0f, position->GetFloat(0, 1));
    // Mouse events are not theirs.
    byButton->Clear();
    EXPECT_FALSE(Send(buttons, 0));
    EXPECT_TRUE(byButton->m_calls.empty());
}

TEST_F(MouseComponents, TheSplittersRelayEventsTextsAndNamedValues)
{
    auto* probe = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {"triggerInput"}, {}));
    for (CInst* relay : {static_cast<CInst*>(Make<CInstMouseButtons>()), static_cast<CInst*>(Make<CInstMouseEvent>()),
                         static_cast<CInst*>(Make<CInstMouseToXY>())}) {
        b.Link(relay, 0, probe, 0);
        probe->Clear();
        relay->TriggerId(probe, 42, 0);
        relay->SetString("x", 0, 0);
        relay->SetNamedValue("n", "v", 1, 0);
        relay->SetNamedValue2("level", 0.5f, 0, 0);
        // Four calls go in and three come out. The sender and the id of TriggerId arrive
        // unchanged, while SetNamedValue2 with a float arrives as SetNamedValue with a text; that
        // check compares only the start of the call.
        ASSERT_EQ(3u, probe->m_calls.size()) << relay->GetClassName();
        EXPECT_EQ("TriggerId(" + CRecordingInst::Arg(probe) + ",42) @0", probe->m_calls[0]);
        EXPECT_EQ("Trigger() @0", probe->m_calls[1]);
        EXPECT_EQ(0u, probe->m_calls[2].find("SetNamedValue(\"level\",\"135.000000\","));
        EXPECT_EQ(CString(), relay->GetString(0));
    }
    // MouseToXYabs takes no events.
    auto* abs = Make<CInstMouseToXYabs>();
    b.Link(abs, 0, probe, 0);
    probe->Clear();
    abs->TriggerId(probe, 43, 0);
    EXPECT_TRUE(probe->m_calls.empty());
}

// Real mouse messages through the editor window: the panel view's chain runs through
// view-to-mouse converters into a drag, whose moves reach a position converter, and into
// a button-down and a button-up beside it.
TEST(MousePanel, ADragThroughTheEditorWindowTakesTheCaptureAndGivesItBack)
{
    // Declared first so that it is destroyed last, after the rig and everything in it that draws
    // with GDI+.
    GdiplusSession gdiplus;
    EditorRig rig;
    SchematicBuilder& b = rig.Builder();
    CInstCustomView* view = AddPanelView(b, 40.0f, 30.0f, 10);
    auto* drag = b.Add<CInstMouseDrag>(b.Root(), RecordOf<CInstMouseDrag>());
    auto* down = b.Add<CInstMLDown>(b.Root(), RecordOf<CInstMLDown>());
    auto* up = b.Add<CInstMLUp>(b.Root(), RecordOf<CInstMLUp>());
    auto* position = b.Add<CInstMouseToXY>(b.Root(), RecordOf<CInstMouseToXY>());
    auto* probe = b.Add<CRecordingInst>(
        b.Root(), b.Record("Probe", {"mouseeventInput", "mouseeventInput", "floatInput", "floatInput"}, {}));
    // Each target gets its own converter on the view's one output, so all three see every mouse
    // event, the drag being linked first.
    for (CInst* target : {static_cast<CInst*>(drag), static_cast<CInst*>(down), static_cast<CInst*>(up)}) {
        CInst* toMouse = b.Add<CInstConv>(b.Root(), TableRecord(31));
        b.Link(view, 0, toMouse, 0);
        b.Link(toMouse, 0, target, 0);
    }
    b.Link(down, 0, probe, 0);
    b.Link(up, 0, probe, 1);
    b.Link(drag, 0, position, 0);
    b.Link(position, 0, probe, 2);
    b.Link(position, 1, probe, 3);

    CVstEditor* editor = rig.MakeEditor();
    HostWindow host;
    editor->open(host.m_hWnd);
    CVstWnd* wnd = editor->m_pWnd;
    // A paint is what normally takes the zoom from the panel's grid size. Setting it here keeps
    // the test independent of one, since with a zoom of 0 no mouse event goes down the chain.
    wnd->m_zoom = 10;

    // SendMessage returns only after the window has handled the message, so the checks can follow
    // without pumping a queue.
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(55, 23));
    EXPECT_EQ(drag, wnd->m_pCapture);
    EXPECT_EQ(wnd->m_hWnd, GetCapture());
    EXPECT_EQ(1, wnd->m_bClickHandled);
    // The drag claimed the press but did not pass it on, so the position converter stays silent
    // and MLDown's call is the only one.
    ASSERT_EQ(1u, probe->m_calls.size());
    EXPECT_EQ(0u, probe->m_calls[0].find("MouseEventRight(")); // the button-down
    EXPECT_NE(std::string::npos, probe->m_calls[0].find(",0,(55;23),"));

    probe->Clear();
    wnd->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(65, 33));
    wnd->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(72, 41));
    // Each move is sent as code 4 and makes the converter fire x and y, so two moves give 2 x 2 =
    // 4 calls. The values kept are those of the last move: 72 / 10 = 7.2 and 41 / 10 = 4.1.
    EXPECT_EQ(4u, probe->m_calls.size()) << "two positions from the moves, nothing else";
    EXPECT_FLOAT_EQ(7.2f, position->GetFloat(0, 0));
    EXPECT_FLOAT_EQ(4.1f, position->GetFloat(0, 1));

    // The release ends the drag: no button-up reaches MLUp, the capture goes.
    probe->Clear();
    // While the drag holds the mouse, the window sends this release as code 2, and MLUp passes
    // only code 1.
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(72, 41));
    EXPECT_EQ(nullptr, wnd->m_pCapture);
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ(CursorForId(IDC_CURSOR_ARROW), GetCursor());
    EXPECT_TRUE(probe->m_calls.empty());

    // A move without a drag is a hover: the drag takes it and shows the hand.
    wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(1, wnd->m_bHoverHandled);
    EXPECT_EQ(CursorForId(IDC_CURSOR_HAND), GetCursor());
    EXPECT_TRUE(probe->m_calls.empty());
    // With nobody holding the mouse, the button-up reaches MLUp.
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(12, 14));
    ASSERT_EQ(1u, probe->m_calls.size());
    EXPECT_NE(std::string::npos, probe->m_calls[0].find(",1,(12;14),"));
    // Input 1 of the probe is linked to MLUp, so the suffix shows which component passed the
    // event.
    EXPECT_NE(std::string::npos, probe->m_calls[0].find(" @1"));
}

}
