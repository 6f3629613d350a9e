// Custom dialogs: an Open event runs the panel dialog modally, owned by the editor window,
// sized from Width, Height and GridS; its custom view paints the component's chain and
// sends it the mouse; Close does nothing; a component deleted while its dialog is open
// ends it; an Open on another thread is posted to the editor window's thread. The custom
// view on its own, at zoom 0 and with edit notifications, and the caption dialog.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <string>
#include <thread>
#include "engine/GuiLock.h"
#include "engine/State.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "frontpanel/ComponentPropsDlg.h"
#include "frontpanel/InstCustomDlg.h"
#include "frontpanel/PlayerDlg.h"
#include "frontpanel/RBCustomView.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/ChainElements.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"

namespace {

constexpr Gdiplus::ARGB kRed = 0xFFE02020;
constexpr Gdiplus::ARGB kGreen = 0xFF20C040;

// A custom dialog in the root, its sizes fed by probes (GridS unlinked when negative),
// one filled element on its chain, and the editor open on the visible host window.
struct Dialog {
    Dialog(float width, float height, int gridSize, bool openEditor = true)
    {
        SchematicBuilder& b = rig.Builder();
        dlg = b.Add<CInstCustomDlg>(b.Root(), b.Record("CustomDlg", {"floatInput", "floatInput", "intInput", "triggerInput", "triggerInput"}, {"modviewOutput"}));
        Feed(0, "floatOutput")->m_floatAnswer = width;
        Feed(1, "floatOutput")->m_floatAnswer = height;
        if (gridSize >= 0)
            Feed(2, "intOutput")->m_intAnswer = gridSize;
        element = b.Add<CRecordingElement>(b.Root(), b.Record("Element", {"modviewInput"}, {"modviewOutput"}));
        element->m_label = "E";
        element->m_pJournal = &journal;
        element->m_fill = kRed;
        const float area[4] = {2.0f, 2.0f, 10.0f, 10.0f};
        std::copy(area, area + 4, element->m_area);
        b.Link(dlg, 0, element, 0);
        if (openEditor) {
            editor = rig.MakeEditor();
            editor->open(SharedVisibleHostWindow());
        }
    }
    CRecordingInst* Feed(int input, const char* kind)
    {
        SchematicBuilder& b = rig.Builder();
        auto* probe = b.Add<CRecordingInst>(b.Root(), b.Record("Feed", {}, {kind}));
        b.Link(probe, 0, dlg, input);
        return probe;
    }
    void Open() { dlg->TriggerId(nullptr, 1, CInstCustomDlg::kOpenInput); }
    // The dialog's view made by hand on the visible host window, drawn once.
    CRBCustomView* ShowInOwnView()
    {
        auto* view = new CRBCustomView;
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 150}, SharedVisibleHostWindow(), 0);
        view->m_pDialogInst = dlg;
        dlg->m_pView = view;
        RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpMessages();
        return view;
    }
    HWND DialogWindow() const { return dlg->m_pView ? ::GetParent(dlg->m_pView->m_hWnd) : nullptr; }
    EditorRig rig;
    CInstCustomDlg* dlg;
    CRecordingElement* element;
    ChainJournal journal;
    CVstEditor* editor = nullptr;
};

// Counts the synth's requests to let the front panel's edit controls go.
class CloseProbe : public CInst {
public:
    using CInst::CInst;
    void CloseWindowControls(DWORD) override { ++m_closes; }
    int m_closes = 0;
};

SIZE OuterSize(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Inside the modal loop: the dialog's size, owner, icon and view, the panel on the view,
// the mouse down the chain, Close ignored; then a cancel ends it.
TEST(CustomDialog, OpensModallyOwnedByTheEditorAtWidthAndHeightTimesGridSize)
{
    GdiplusSession gdiplus;
    Dialog d(40.0f, 30.0f, 8);
    HWND editorTop = GetAncestor(d.editor->m_pWnd->m_hWnd, GA_ROOT);
    auto* closer = d.rig.Builder().Add<CloseProbe>(d.rig.Builder().Root(), nullptr);
    bool checked = false;
    ModalScript script([&] {
        HWND dialog = d.DialogWindow();
        ASSERT_NE(nullptr, dialog);
        CRBCustomView* view = d.dlg->m_pView;
        const SIZE outer = OuterSize(dialog);
        EXPECT_EQ(320, outer.cx);
        EXPECT_EQ(240, outer.cy);
        const SIZE inner = OuterSize(view->m_hWnd);
        EXPECT_EQ(320, inner.cx);
        EXPECT_EQ(240, inner.cy);
        EXPECT_EQ(editorTop, GetWindow(dialog, GW_OWNER));
        EXPECT_FALSE(IsWindowEnabled(editorTop)) << "the host's window waits for the dialog";
        const LRESULT icon = SendMessageA(dialog, WM_GETICON, ICON_BIG, 0);
        EXPECT_NE(0, icon);
        EXPECT_EQ(icon, SendMessageA(dialog, WM_QUERYDRAGICON, 0, 0));
        EXPECT_EQ(d.dlg, view->m_pDialogInst);

        RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        GdiFlush();
        EXPECT_EQ(8, view->m_zoom);
        EXPECT_EQ(1, view->m_bReady);
        EXPECT_TRUE(RgbNear(kRed, WindowPixel(view->m_hWnd, 60, 60), 4)) << std::hex << WindowPixel(view->m_hWnd, 60, 60);

        d.journal.clear();
        view->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(20, 30));
        view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 30));
        view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 30));
        view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 30));
        const ChainJournal mouse = {"E mouse 0 (20;30) 2.5625,3.8125", "E mouse 1 (20;30) 2.5625,3.8125",
                                    "E mouse 0 (20;30) 2.5625,3.8125", "E mouse 3 (20;30) 2.5625,3.8125"};
        EXPECT_EQ(mouse, d.journal);

        // A redraw asked for by the element reaches the dialog's view at once.
        const int draws = d.element->m_draws;
        d.element->AskRedraw(2.0f, 2.0f, 1.0f, 1.0f);
        EXPECT_EQ(draws + 1, d.element->m_draws);

        d.dlg->TriggerId(nullptr, 2, CInstCustomDlg::kCloseInput);
        EXPECT_TRUE(IsWindow(dialog)) << "Close does nothing";
        // A second Open while the dialog is open opens nothing more.
        d.Open();
        checked = true;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }, [&] { return d.DialogWindow() && IsWindowVisible(d.DialogWindow()); });
    d.Open();
    EXPECT_TRUE(checked);
    EXPECT_EQ(nullptr, d.dlg->m_pView);
    EXPECT_TRUE(IsWindowEnabled(editorTop));
    EXPECT_EQ(1, closer->m_closes) << "the edit controls let go with the dialog";
}

TEST(CustomDialog, SizesClampAtZeroAndAnUnlinkedGridSizeGivesZero)
{
    GdiplusSession gdiplus;
    struct Row {
        float width;
        float height;
        int grid;
        int outerWidth;
        int outerHeight;
    };
    const Row rows[] = {
        {-5.0f, 30.0f, 8, 0, 240},
        {40.0f, 30.0f, -3, 0, 0},
        {40.0f, 30.0f, -1, 0, 0}, // unlinked
        {10.9f, 7.5f, 3, 32, 22},
    };
    for (const Row& row : rows) {
        Dialog d(row.width, row.height, row.grid);
        SIZE outer = {-1, -1};
        ModalScript script([&] {
            HWND dialog = d.DialogWindow();
            outer = OuterSize(dialog);
            EndDialog(dialog, IDCANCEL);
        });
        d.Open();
        EXPECT_EQ(row.outerWidth, outer.cx) << row.width << " x " << row.grid;
        EXPECT_EQ(row.outerHeight, outer.cy) << row.height << " x " << row.grid;
    }
}

TEST(CustomDialog, DeletingTheComponentWhileItsDialogIsOpenEndsTheDialog)
{
    GdiplusSession gdiplus;
    Dialog d(20.0f, 20.0f, 8);
    bool cleared = false;
    ModalScript script([&] {
        CRBCustomView* view = d.dlg->m_pView;
        ASSERT_NE(nullptr, view);
        d.dlg->m_bSelected = 1;
        d.rig.Builder().Root()->GetSchematic()->DeleteSelected();
        cleared = view->m_pDialogInst == nullptr && view->m_pPlayerDlg->m_pComponent == nullptr;
        // The view paints on without its component until the loop ends.
        RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    });
    d.Open();
    EXPECT_TRUE(script.Ran());
    EXPECT_TRUE(cleared);
}

TEST(CustomDialog, AnOpenOnAnotherThreadIsPostedToTheEditorWindowsThread)
{
    GdiplusSession gdiplus;
    Dialog d(20.0f, 20.0f, 8);
    DWORD dialogThread = 0;
    std::thread audio([&] { d.Open(); });
    audio.join();
    EXPECT_EQ(nullptr, d.dlg->m_pView) << "nothing opened on the other thread";
    ModalScript script([&] {
        dialogThread = GetCurrentThreadId();
        EndDialog(d.DialogWindow(), IDCANCEL);
    });
    PumpMessages();
    EXPECT_EQ(GetCurrentThreadId(), dialogThread);
    EXPECT_TRUE(d.editor->m_pWnd->m_pendingDialogs.IsEmpty());

    // A posted Open whose component goes before the message is handled opens nothing.
    std::thread again([&] { d.Open(); });
    again.join();
    ASSERT_EQ(1, d.editor->m_pWnd->m_pendingDialogs.GetSize());
    d.dlg->m_bSelected = 1;
    d.rig.Builder().Root()->GetSchematic()->DeleteSelected();
    EXPECT_TRUE(d.editor->m_pWnd->m_pendingDialogs.IsEmpty());
    PumpMessages();
}

// A dialog stays open as long as a person wants: while it runs, a snapshot switch asked for
// on another thread is applied at once, not kept for the end of the editor's walk, and the
// walks begin again when the dialog ends.
TEST(CustomDialog, ASnapshotSwitchWhileTheDialogIsOpenIsAppliedAtOnce)
{
    GdiplusSession gdiplus;
    Dialog d(20.0f, 20.0f, 8);
    CSynth& synth = d.rig.Synth();
    CState first, second; // no links: a switch takes the root's links away
    UINT switchesBefore = 0, switchesInside = 0;
    int walksInside = -1;
    std::thread audio([&] { d.Open(); });
    audio.join();
    ModalScript script([&] {
        walksInside = synth.m_editorWalks;
        switchesBefore = synth.m_stateSwitches;
        std::thread host([&] {
            CSingleLock lock(&EngineMutex, true);
            synth.ApplyState(nullptr, &first);
        });
        host.join();
        switchesInside = synth.m_stateSwitches;
        EndDialog(d.DialogWindow(), IDCANCEL);
    });
    PumpMessages();
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(0, walksInside) << "the dialog's loop runs outside the walk that opened it";
    EXPECT_EQ(switchesBefore + 1, switchesInside) << "the switch waited for the dialog to end";
    EXPECT_EQ(0, synth.m_editorWalks);
    EXPECT_EQ(nullptr, synth.m_pKeptState);

    // Outside the dialog a walk still keeps a switch for its end.
    {
        CEditorWalk walk(&synth);
        std::thread host([&] {
            CSingleLock lock(&EngineMutex, true);
            synth.ApplyState(nullptr, &second);
        });
        host.join();
        EXPECT_EQ(&second, synth.m_pKeptState);
    }
    EXPECT_EQ(nullptr, synth.m_pKeptState);
    EXPECT_EQ(switchesInside + 1, synth.m_stateSwitches);
}

// On the view's own thread with the engine lock held (a host parameter's event), the
// dialog's view is asked to redraw by a posted message instead of painting in the event.
TEST(CustomDialog, ARedrawOnTheViewsThreadWithTheEngineLockHeldIsPaintedOnceTheLockIsLetGo)
{
    GdiplusSession gdiplus;
    Dialog d(20.0f, 20.0f, 8, false);
    CRBCustomView* view = d.ShowInOwnView();
    const int drawsBefore = d.element->m_draws;
    {
        CSingleLock lock(&EngineMutex, true);
        d.element->AskRedraw(2.0f, 2.0f, 4.0f, 4.0f);
        EXPECT_EQ(drawsBefore, d.element->m_draws) << "painted with the engine lock held";
    }
    PumpMessages();
    EXPECT_EQ(drawsBefore + 1, d.element->m_draws);
    delete view;
}

// A redraw that a chain asks for on another thread, with the engine lock held as a host
// parameter's event holds it, is queued without waiting for a paint, which holds the GUI
// lock. It reads the dialog's view under the view-link lock, which the view's destructor
// holds while it clears that reference: the request waits for whoever holds that lock, and
// one that comes after the view has gone finds none.
TEST(CustomDialog, ARedrawFromAnotherThreadWaitsForNoPaintAndReadsTheViewUnderTheViewLinkLock)
{
    GdiplusSession gdiplus;
    Dialog d(20.0f, 20.0f, 8, false);
    HostWindow host;
    auto openView = [&] {
        auto* view = new CRBCustomView;
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 150}, host.m_hWnd, 0);
        view->m_pDialogInst = d.dlg;
        d.dlg->m_pView = view;
        return view;
    };
    auto askRedraw = [&] {
        Gdiplus::Region region(Gdiplus::RectF(2.0f, 2.0f, 10.0f, 10.0f));
        d.dlg->RedrawAreaLeft(&region, 0);
    };

    CRBCustomView* view = openView();
    EXPECT_TRUE(ThroughWhileTheGuiLockIsHeld(
        [&] {
            CSingleLock engine(&EngineMutex, true);
            askRedraw();
        },
        [] {}))
        << "the request waited for the paint's lock";
    EXPECT_FALSE(ThroughWhileTheViewLinkLockIsHeld(askRedraw, [&] { delete view; }))
        << "the view was read while another thread held the view-link lock";
    EXPECT_EQ(nullptr, d.dlg->m_pView);

    // Views opened and destroyed while another thread keeps asking. The redraws it posts
    // wait in the queue until it stops, so that pumping them ends.
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    std::thread hammer([&] {
        while (!stop) {
            askRedraw();
            ++asked;
        }
    });
    for (int i = 0; i < 200; ++i) {
        view = openView();
        ::Sleep(0);
        delete view;
    }
    stop = true;
    hammer.join();
    PumpMessages();
    EXPECT_GT(asked, 0);
    EXPECT_EQ(nullptr, d.dlg->m_pView);
}

// An element fed from the audio path asks for its redraw without pause while the view's
// thread takes no messages: one message waits for the view, standing for every area asked
// for since it was posted, so that a click gets through at once and the areas asked for,
// the last one too, are drawn. A view deleted with a request on its way leaves the message
// nothing to reach.
TEST(CustomDialog, RedrawsAskedForWithoutPauseOnAnotherThreadWaitAsOneMessage)
{
    GdiplusSession gdiplus;
    Dialog d(20.0f, 20.0f, 8, false);
    CRBCustomView* view = d.ShowInOwnView();
    ASSERT_TRUE(RgbNear(kRed, ShownPixel(view, 84, 84), 4)) << std::hex << ShownPixel(view, 84, 84);
    d.element->m_fill = kGreen;
    const AfterRedrawFlood after = FloodWithRedraws(view->m_hWnd, POINT{84, 84}, d.journal, "E mouse 0", [&](int i) {
        if (i + 1 < kRedrawFloodCount)
            d.element->AskRedraw(2.0f, 2.0f, 1.0f, 1.0f);
        else
            d.element->AskRedraw(10.0f, 10.0f, 1.0f, 1.0f);
    });
    EXPECT_TRUE(after.clickPosted);
    EXPECT_TRUE(after.clicked) << "messages taken before the click: " << after.ahead;
    EXPECT_LE(after.ahead, 1) << "messages taken before the click";
    PumpMessages();
    EXPECT_TRUE(RgbNear(kGreen, ShownPixel(view, 18, 18), 4)) << std::hex << ShownPixel(view, 18, 18);
    EXPECT_TRUE(RgbNear(kGreen, ShownPixel(view, 84, 84), 4)) << "the last area asked for" << std::hex
                                                               << ShownPixel(view, 84, 84);

    std::thread([&] { d.element->AskRedraw(2.0f, 2.0f, 1.0f, 1.0f); }).join();
    delete view;
    PumpMessages();
    EXPECT_EQ(nullptr, d.dlg->m_pView);
}

// Two areas apart asked for on another thread before the view's thread takes its messages:
// both are drawn by one pass of the chain; one asked for on the view's thread is drawn at
// once and leaves nothing posted.
TEST(CustomDialog, AreasAskedForTogetherOnAnotherThreadAreDrawnInOnePass)
{
    GdiplusSession gdiplus;
    Dialog d(20.0f, 20.0f, 8, false);
    CRBCustomView* view = d.ShowInOwnView();
    ASSERT_TRUE(RgbNear(kRed, ShownPixel(view, 84, 84), 4)) << std::hex << ShownPixel(view, 84, 84);
    d.element->m_fill = kGreen;
    int drawsBefore = d.element->m_draws;
    std::thread([&] {
        d.element->AskRedraw(2.0f, 2.0f, 1.0f, 1.0f);
        d.element->AskRedraw(10.0f, 10.0f, 1.0f, 1.0f);
    }).join();
    PumpMessages();
    EXPECT_EQ(drawsBefore + 1, d.element->m_draws) << "passes of the chain";
    EXPECT_TRUE(RgbNear(kGreen, ShownPixel(view, 18, 18), 4)) << std::hex << ShownPixel(view, 18, 18);
    EXPECT_TRUE(RgbNear(kGreen, ShownPixel(view, 84, 84), 4)) << std::hex << ShownPixel(view, 84, 84);

    d.element->m_fill = kRed;
    drawsBefore = d.element->m_draws;
    d.element->AskRedraw(10.0f, 10.0f, 1.0f, 1.0f);
    EXPECT_EQ(drawsBefore + 1, d.element->m_draws) << "drawn at once";
    PumpMessages();
    EXPECT_EQ(drawsBefore + 1, d.element->m_draws) << "no second pass from a posted message";
    EXPECT_TRUE(RgbNear(kRed, ShownPixel(view, 84, 84), 4)) << std::hex << ShownPixel(view, 84, 84);

    // Closed with a request on its way: the message finds no view, and a request after
    // that finds no view to post to.
    std::thread([&] { d.element->AskRedraw(2.0f, 2.0f, 1.0f, 1.0f); }).join();
    delete view;
    PumpMessages();
    EXPECT_EQ(nullptr, d.dlg->m_pView);
    std::thread([&] { d.element->AskRedraw(2.0f, 2.0f, 1.0f, 1.0f); }).join();
    PumpMessages();
}

TEST(CustomDialog, WithoutAnEditorWindowNothingOpens)
{
    GdiplusSession gdiplus;
    Dialog d(20.0f, 20.0f, 8, false);
    d.Open();
    EXPECT_EQ(nullptr, d.dlg->m_pView);
    d.editor = d.rig.MakeEditor();
    HostWindow host;
    d.editor->open(host.m_hWnd);
    host.DestroyWindow();
    d.Open();
    EXPECT_EQ(nullptr, d.dlg->m_pView);
}

// Counts the change notifications a front-panel edit control gets.
class CtrlChangeProbe : public CInst {
public:
    using CInst::CInst;
    void OnCtrlChange(CViewBase* view) override
    {
        ++m_changes;
        m_pView = view;
    }
    int m_changes = 0;
    CViewBase* m_pView = nullptr;
};

// The view on its own in a host window: GridS unlinked paints at zoom 0 with the banner
// and takes no mouse; edit notifications reach their control only after the first paint.
TEST(CustomView, AtZoomZeroThePanelCollapsesAndEditsWaitForTheFirstPaint)
{
    GdiplusSession gdiplus;
    Dialog d(20.0f, 20.0f, -1, false);
    auto* control = d.rig.Builder().Add<CtrlChangeProbe>(d.rig.Builder().Root(), nullptr);
    control->controlId = 2000;
    HostWindow host;
    CRBCustomView view;
    EXPECT_EQ(10, view.m_zoom);
    view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 150}, host.m_hWnd, 0);
    view.m_pDialogInst = d.dlg;

    view.SendMessage(WM_COMMAND, MAKEWPARAM(2000, EN_CHANGE), 0);
    EXPECT_EQ(0, control->m_changes) << "before the first paint";

    TestCanvas canvas(200, 150, 0xFFFFFFFF);
    view.Draw(canvas.Graphics(), 200, 150);
    EXPECT_EQ(0, view.m_zoom);
    EXPECT_EQ(1, view.m_bReady);
    EXPECT_EQ(0, canvas.CountMatching(0, 0, 200, 150, kRed, 40)) << "the element collapsed";
    EXPECT_TRUE(PixelNear(canvas, 150, 100, 0xFF000000));
    EXPECT_GT(canvas.CountMatching(0, 0, 60, 9, 0xFF808080, 4), 60) << "the banner";

    view.SendMessage(WM_COMMAND, MAKEWPARAM(2000, EN_CHANGE), 0);
    EXPECT_EQ(1, control->m_changes);
    EXPECT_EQ(&view, control->m_pView);
    view.SendMessage(WM_COMMAND, MAKEWPARAM(2001, EN_CHANGE), 0);
    EXPECT_EQ(1, control->m_changes);

    d.journal.clear();
    view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(d.journal.empty());

    // Without a component: zoom 10, black and the banner.
    view.m_pDialogInst = nullptr;
    view.Draw(canvas.Graphics(), 200, 150);
    EXPECT_EQ(10, view.m_zoom);
    EXPECT_TRUE(PixelNear(canvas, 150, 100, 0xFF000000));
}

TEST(ComponentPropsDialog, ShowsTheNameAndGivesBackTheEditedTextOnOkOnly)
{
    GdiplusSession gdiplus;
    HostWindow owner;
    CComponentPropsDlg dialog(&owner);
    dialog.m_name = "Osc 1";
    std::string shown;
    ModalScript edit([&] {
        char text[64] = {};
        GetDlgItemTextA(dialog.m_hWnd, IDC_COMPONENT_NAME, text, sizeof text);
        shown = text;
        char title[64] = {};
        GetWindowTextA(dialog.m_hWnd, title, sizeof title);
        EXPECT_EQ("Component Properties", std::string(title));
        SetDlgItemTextA(dialog.m_hWnd, IDC_COMPONENT_NAME, "Filter");
        SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ("Osc 1", shown);
    EXPECT_EQ("Filter", std::string(dialog.m_name));

    ModalScript cancel([&] {
        SetDlgItemTextA(dialog.m_hWnd, IDC_COMPONENT_NAME, "Other");
        SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ("Filter", std::string(dialog.m_name));
}

}
