// The front panel's edit control: one real edit control per window the chain is drawn
// for, all showing one text; typing into the control of a custom view reaches the other
// controls and output 1; controls are made again after the panel dialog closes and after
// the editor window is made again.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "engine/codegen/EngineMutex.h"
#include "frontpanel/DrawValues.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstDrawEdit.h"
#include "frontpanel/RBCustomView.h"
#include "platform/EditCtrl.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/StreamFixtures.h"

namespace {

RECT ControlRect(CEdit* edit)
{
    RECT rect;
    GetWindowRect(edit->m_hWnd, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(edit->m_hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

struct DrawEditPanel {
    DrawEditPanel()
    {
        SchematicBuilder& b = rig.Builder();
        rig.Synth().m_pViewModule = b.Root();
        panel = b.Add<CInstCustomView>(b.Root(), b.Record("VSTView", {"areaInput", "intInput", "binaryInput"},
                                                           {"modviewOutput"}));
        source = b.Add<CRecordingInst>(b.Root(), b.Record("Source", {}, {"areaOutput", "stringOutput", "intOutput"}));
        source->m_intAnswer = 10; // the panel's grid size
        source->m_area[0] = 2.0f;
        source->m_area[1] = 3.0f;
        source->m_area[2] = 10.0f;
        source->m_area[3] = 2.0f;
        source->m_stringAnswer = "first";
        edit = b.Add<CInstDrawEdit>(b.Root(), TableRecord(CInstDrawEdit::kTypeId));
        probe = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {"stringInput"}, {}));
        b.Link(panel, 0, edit, 0);
        b.Link(source, 0, edit, CInstDrawEdit::kAreaInput);
        b.Link(source, 1, edit, CInstDrawEdit::kTextInput);
        b.Link(source, 2, panel, 1);
        b.Link(edit, CInstDrawEdit::kTextOutput, probe, 0);

        editorWnd.m_pSynth = &rig.Synth();
        editorWnd.Create(nullptr, "editor", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, host.m_hWnd, 0);
        customView.m_pPanelInst = panel;
        customView.m_bReady = 1;
        customView.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, RECT{300, 0, 600, 200}, host.m_hWnd, 0);
    }
    ~DrawEditPanel()
    {
        customView.DestroyWindow();
        editorWnd.DestroyWindow();
    }
    // A drawing pass of the chain for the view, as its head makes it.
    void Draw(CViewBase* view, int ox = 0, int oy = 0, int zoom = 10)
    {
        edit->RedrawAreaRight(view, canvas.Graphics(), ox, oy, 300, 200, zoom, 0);
    }
    CEdit* ControlIn(const CViewBase* view)
    {
        for (int i = 0; i < edit->m_parents.GetSize(); ++i)
            if (edit->m_parents.GetAt(i) == view)
                return edit->m_edits.GetAt(i);
        return nullptr;
    }

    GdiplusSession gdiplus;
    EditorRig rig;
    HostWindow host{600, 200};
    CVstWnd editorWnd;
    CRBCustomView customView;
    TestCanvas canvas{300, 200};
    CInstCustomView* panel;
    CRecordingInst* source;
    CInstDrawEdit* edit;
    CRecordingInst* probe;
};

TEST(DrawEdit, EachWindowGetsItsOwnControlWithTheOneIdAtTheAreasOwnPosition)
{
    DrawEditPanel p;
    ASSERT_GE(p.edit->controlId, 1024);
    p.Draw(&p.editorWnd, 35, 70);
    p.Draw(&p.customView, -5, 0);
    ASSERT_EQ(2, p.edit->m_edits.GetSize());
    for (CViewBase* view : {static_cast<CViewBase*>(&p.editorWnd), static_cast<CViewBase*>(&p.customView)}) {
        CEdit* control = p.ControlIn(view);
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(view->m_hWnd, GetParent(control->m_hWnd));
        EXPECT_EQ(p.edit->controlId, GetDlgCtrlID(control->m_hWnd));
        const RECT rect = ControlRect(control);
        EXPECT_EQ((std::vector<LONG>{20, 30, 120, 50}), (std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}));
        EXPECT_EQ(CString("first"), control->GetWindowText());
    }
    // A later draw moves the control; none is added.
    p.source->m_area[0] = 4.0f;
    p.edit->TriggerId(p.source, 1, CInstDrawEdit::kAreaInput);
    p.Draw(&p.editorWnd);
    EXPECT_EQ(2, p.edit->m_edits.GetSize());
    EXPECT_EQ(40, ControlRect(p.ControlIn(&p.editorWnd)).left);
    EXPECT_EQ(20, ControlRect(p.ControlIn(&p.customView)).left);
    EXPECT_TRUE(p.probe->m_calls.empty());
}

TEST(DrawEdit, ANewTextShowsInEveryControlAndNothingLeaves)
{
    DrawEditPanel p;
    p.Draw(&p.editorWnd);
    p.Draw(&p.customView);
    p.source->m_stringAnswer = "second";
    p.edit->TriggerId(p.source, 2, CInstDrawEdit::kTextInput);
    EXPECT_EQ(CString("second"), p.ControlIn(&p.editorWnd)->GetWindowText());
    EXPECT_EQ(CString("second"), p.ControlIn(&p.customView)->GetWindowText());
    EXPECT_EQ(CString("second"), p.edit->GetString(1));
    PumpMessages();
    EXPECT_TRUE(p.probe->m_calls.empty());
}

TEST(DrawEdit, TypingIntoTheCustomViewsControlReachesTheOthersAndFiresOnce)
{
    DrawEditPanel p;
    p.Draw(&p.editorWnd);
    p.Draw(&p.customView);
    CEdit* typed = p.ControlIn(&p.customView);
    typed->SetSel(0, -1);
    typed->ReplaceSel("typed");
    PumpMessages();
    EXPECT_EQ(CString("typed"), p.edit->GetString(1));
    EXPECT_EQ(CString("typed"), p.ControlIn(&p.editorWnd)->GetWindowText());
    ASSERT_EQ(1u, p.probe->m_calls.size());
    EXPECT_EQ(0u, p.probe->m_calls[0].find("TriggerId(" + CRecordingInst::Arg(p.edit) + ","));

    // Typed into the editor window's control, the text stays there.
    p.probe->Clear();
    CEdit* editorControl = p.ControlIn(&p.editorWnd);
    editorControl->SetSel(0, -1);
    editorControl->ReplaceSel("elsewhere");
    PumpMessages();
    EXPECT_EQ(CString("typed"), p.edit->GetString(1));
    EXPECT_EQ(CString("typed"), typed->GetWindowText());
    EXPECT_TRUE(p.probe->m_calls.empty());
}

TEST(DrawEdit, ControlsAreMadeAgainAfterTheDialogClosesAndAfterANewEditorWindow)
{
    DrawEditPanel p;
    p.Draw(&p.editorWnd);
    p.Draw(&p.customView);
    p.edit->CloseWindowControls(0);
    EXPECT_EQ(0, p.edit->m_edits.GetSize());
    p.source->m_stringAnswer = "current";
    p.Draw(&p.editorWnd);
    ASSERT_EQ(1, p.edit->m_edits.GetSize());
    EXPECT_EQ(CString("current"), p.ControlIn(&p.editorWnd)->GetWindowText());

    // The host closes the editor: the window goes, with its control; the same window
    // object gets a new window, and the next draw a new control in it.
    p.editorWnd.DestroyWindow();
    p.editorWnd.Create(nullptr, "editor", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, p.host.m_hWnd, 0);
    p.Draw(&p.editorWnd);
    ASSERT_EQ(1, p.edit->m_edits.GetSize());
    CEdit* again = p.ControlIn(&p.editorWnd);
    ASSERT_TRUE(again->HasWindow());
    EXPECT_EQ(p.editorWnd.m_hWnd, GetParent(again->m_hWnd));
    EXPECT_EQ(CString("current"), again->GetWindowText());
}

// A view drawn without a window (off-screen), or drawn on another thread, makes no control.
TEST(DrawEdit, NoControlWithoutAWindowOrOffTheWindowsThread)
{
    DrawEditPanel p;
    MessageRecorder messages;
    CVstWnd offscreen;
    p.Draw(&offscreen);
    p.Draw(nullptr);
    std::thread other([&] { p.Draw(&p.editorWnd); });
    other.join();
    EXPECT_EQ(0, p.edit->m_edits.GetSize());
    EXPECT_TRUE(messages.Texts().empty());
}

// Where a control stands for an area and a pass: the area's own pixels at the pass's
// scale, truncated toward zero, whatever origin the pass carries.
struct Placement {
    float area[4];
    bool modulePass;  // DrawCustomRight at the grid origin (ox, oy) instead of a full pass
    float ox, oy, scale;
    std::vector<LONG> rect;  // left, top, right, bottom in the parent window
};

TEST(DrawEdit, TheControlStandsAtTheAreaTimesTheScaleTruncatedWhateverTheOrigin)
{
    const Placement rows[] = {
        {{2, 3, 10, 2}, false, 35, 70, 10, {20, 30, 120, 50}},
        {{2, 3, 10, 2}, false, -17, 4, 10, {20, 30, 120, 50}},
        {{1.55f, 0.99f, 3.33f, 1.5f}, false, 0, 0, 10, {15, 9, 48, 24}},
        {{2, 2, 4, 2}, true, -1.5f, 0, 7.5f, {15, 15, 45, 30}},
        {{-0.05f, 1, 3.09f, 2.19f}, true, 3, 3, 10, {0, 10, 30, 31}},
        {{4, 1, 6, 1}, false, 0, 0, 8, {32, 8, 80, 16}},
    };
    for (const Placement& row : rows) {
        DrawEditPanel p;
        std::copy(row.area, row.area + 4, p.source->m_area);
        if (row.modulePass)
            p.edit->DrawCustomRight(row.ox, row.oy, &p.customView, p.canvas.Graphics(), row.scale, 0);
        else
            p.Draw(&p.customView, int(row.ox), int(row.oy), int(row.scale));
        CEdit* control = p.ControlIn(&p.customView);
        ASSERT_NE(nullptr, control) << row.area[0];
        const RECT rect = ControlRect(control);
        EXPECT_EQ(row.rect, (std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}))
            << row.area[0] << "," << row.area[1] << " at " << row.scale;
        const LONG style = GetWindowLongA(control->m_hWnd, GWL_STYLE);
        const LONG wanted = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        EXPECT_EQ(wanted, style & wanted);
    }
}

TEST(DrawEdit, AnEventAtTheChainInputOrAChangeFromAnotherViewChangesNothing)
{
    DrawEditPanel p;
    p.Draw(&p.customView);
    p.source->m_stringAnswer = "unseen";
    p.source->m_area[0] = 9.0f;
    p.edit->TriggerId(p.source, 1, 0);
    EXPECT_EQ(CString("first"), p.ControlIn(&p.customView)->GetWindowText());
    EXPECT_EQ(CString("first"), p.edit->GetString(1));
    EXPECT_EQ(2.0f, p.edit->m_area[0]);
    // The editor window has no control of the component yet: nothing comes of its change.
    p.edit->OnCtrlChange(&p.editorWnd);
    EXPECT_TRUE(p.probe->m_calls.empty());
    EXPECT_EQ(0, p.edit->m_bUpdating);
    // The guard was let go: typing into the view still reaches the output.
    CEdit* typed = p.ControlIn(&p.customView);
    typed->SetSel(0, -1);
    typed->ReplaceSel("typed");
    PumpMessages();
    EXPECT_EQ(1u, p.probe->m_calls.size());
    EXPECT_EQ(CString("typed"), p.edit->GetString(1));
}

TEST(DrawEdit, ItsRecordHoldsTheTextWithLineBreaksAndQuotesEscaped)
{
    SchematicBuilder b;
    auto* edit = b.Add<CInstDrawEdit>(b.Root(), TableRecord(CInstDrawEdit::kTypeId), 5, 6);
    edit->m_text = "a\r\nb\"c\nd";
    edit->m_caption = "k";
    std::vector<BYTE> expected = {211, 0, 1, 0, 5, 6, edit->instId, 1, 'k', 9};
    for (char c : std::string("a\\nb\\qc\nd"))
        expected.push_back(BYTE(c));
    const std::vector<BYTE> written = SaveComponentRecord(*edit);
    EXPECT_EQ(expected, written);
    CInstDrawEdit read(nullptr, nullptr, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(0u, LoadComponentRecord(read, written));
    EXPECT_EQ(CString("a\r\nb\"c\nd"), read.m_text);
    EXPECT_EQ(CString("a\r\nb\"c\nd"), read.GetString(1));
}

// A new text from the host's audio thread: kept at once, shown by the window's thread
// later, never waiting for it, and typing it is not: nothing leaves output 1.
TEST(DrawEdit, ANewTextFromAnotherThreadShowsLaterWithoutWaitingAndFiresNothing)
{
    DrawEditPanel p;
    p.Draw(&p.editorWnd);
    p.Draw(&p.customView);
    p.source->m_stringAnswer = "from audio";
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread audio([&] {
        p.edit->TriggerId(p.source, 9, CInstDrawEdit::kTextInput);
        SetEvent(done);
    });
    // This thread takes no messages meanwhile: the other one must finish on its own.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 5000));
    audio.join();
    CloseHandle(done);
    EXPECT_EQ(CString("from audio"), p.edit->GetString(1));
    PumpMessages();
    EXPECT_EQ(CString("from audio"), p.ControlIn(&p.editorWnd)->GetWindowText());
    EXPECT_EQ(CString("from audio"), p.ControlIn(&p.customView)->GetWindowText());
    EXPECT_TRUE(p.probe->m_calls.empty());
}

// A new text from another thread with the engine lock held, while the window's thread is in
// the middle of a paint (it holds the GUI lock): the event waits for neither, and the text
// shows once the window's thread takes its messages.
TEST(DrawEdit, ANewTextWithTheEngineLockHeldWaitsForNoPaint)
{
    DrawEditPanel p;
    p.Draw(&p.editorWnd);
    p.source->m_stringAnswer = "while painting";
    EXPECT_TRUE(ThroughWhileTheGuiLockIsHeld(
        [&] {
            CSingleLock lock(&EngineMutex, true);
            p.edit->TriggerId(p.source, 9, CInstDrawEdit::kTextInput);
        },
        [] {}))
        << "the text waited for the paint";
    PumpMessages();
    EXPECT_EQ(CString("while painting"), p.ControlIn(&p.editorWnd)->GetWindowText());
}

// Areas no panel has, from a link: the area is held within the grid's bounds as every
// element holds it, so that its pixels and their sums stay integers; the control stands
// where the window can hold it, its right and bottom edges not left of or above its left
// and top.
TEST(DrawEdit, AnAreaFarBeyondAnyPanelStillGivesAControlTheWindowCanHold)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float area[4];
        int zoom;
    };
    const Row rows[] = {
        {{1e30f, 1e30f, 1e30f, 1e30f}, 10}, {{nan, nan, nan, nan}, 10},   {{-inf, inf, inf, -inf}, 10},
        {{3e8f, 3e8f, 3e8f, 3e8f}, 10},     {{-3e8f, 0, 6e8f, 2}, 10},    {{2, 3, -10, -2}, 10},
        {{5e4f, 5e4f, 5e4f, 5e4f}, 1000000}, {{-5e4f, 0, 1e5f, 1}, 1000000},
    };
    for (const Row& row : rows) {
        const float* area = row.area;
        DrawEditPanel p;
        std::copy(area, area + 4, p.source->m_area);
        p.Draw(&p.customView, 0, 0, row.zoom);
        p.Draw(&p.customView, 0, 0, row.zoom);
        PumpMessages();
        CEdit* control = p.ControlIn(&p.customView);
        ASSERT_NE(nullptr, control) << area[0];
        ASSERT_TRUE(control->HasWindow());
        const RECT rect = ControlRect(control);
        EXPECT_LE(rect.left, rect.right) << area[0] << "," << area[2];
        EXPECT_LE(rect.top, rect.bottom) << area[1] << "," << area[3];
        EXPECT_EQ(CString("first"), control->GetWindowText());
        for (float v : p.edit->m_area) {
            EXPECT_FALSE(std::isnan(v)) << area[0];
            EXPECT_LE(std::fabs(v), kGridLimit) << area[0];
        }
    }
}

}
