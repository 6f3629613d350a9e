// Drags that lose the mouse, driven by real mouse input (SendInput) on an editor that
// stands in a visible host window: a drag ends, without being carried out, when the host
// closes the editor or another window takes the capture, and when the viewed level changes
// under it; a panel's mouse drag gets its release then. The reopened editor, or the new
// level, starts with no drag: moving the pointer draws nothing and changes nothing, and the
// next clicks do only what clicks do.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "components/InstConv.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "frontpanel/InstBSwitchMouse.h"
#include "frontpanel/InstCustomDlg.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstModStart2.h"
#include "frontpanel/InstMouseDrag.h"
#include "frontpanel/InstMouseToXY.h"
#include "frontpanel/RBCustomView.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kZoom = CVstWnd::kSchematicZoom;
constexpr int kFrameWidth = 440;
constexpr int kFrameHeight = 400;

// What the left button holds when the drag loses the mouse.
enum class DragKind { NewLink, RewiredEnd, Move };
// How it loses it: the host closes the editor, another window of the thread takes the
// capture, something lets the capture go with no one taking it (the button then goes up
// over the editor itself), or the window is told to cancel its modes as Windows does when
// a dialog comes up.
enum class Loss { EditorClosed, CaptureTaken, CaptureReleased, ModeCancelled };
const Loss kLosses[] = {Loss::EditorClosed, Loss::CaptureTaken, Loss::CaptureReleased, Loss::ModeCancelled};

const char* Name(DragKind kind)
{
    return kind == DragKind::NewLink ? "a new link" : kind == DragKind::RewiredEnd ? "a re-wired link end" : "a move";
}
const char* Name(Loss loss)
{
    switch (loss) {
    case Loss::EditorClosed:
        return "the editor closed";
    case Loss::CaptureTaken:
        return "the capture taken";
    case Loss::CaptureReleased:
        return "the capture released";
    case Loss::ModeCancelled:
        return "the mode cancelled";
    }
    return "";
}

POINT Pixel(int gx, int gy) { return POINT{kZoom * gx, kZoom * gy}; }

// Two components of one level, each with two inputs at (x, y + 2) and (x, y + 4) and two
// outputs at (x + 4, y + 2) and (x + 4, y + 4): `from` at (10, 10), `to` at (30, 10), and a
// link from the second output of `from` to the second input of `to`.
struct Pair {
    Pair(SchematicBuilder& b, CInstModule* level)
    {
        CSymbol* record = b.Record("Box", {"floatInput", "floatInput"}, {"floatOutput", "floatOutput"});
        from = b.Add<CRecordingInst>(level, record, 10, 10);
        to = b.Add<CRecordingInst>(level, record, 30, 10);
        link = b.Link(from, 1, to, 1);
        schematic = level->GetSchematic();
    }
    // The press that starts each kind of drag, and a point on its way.
    static POINT Start(DragKind kind)
    {
        return kind == DragKind::NewLink ? Pixel(14, 12) : kind == DragKind::RewiredEnd ? Pixel(30, 14) : Pixel(12, 13);
    }
    static POINT Way() { return Pixel(22, 24); }
    // The level as it was built: one link, where it was, and both components in place.
    void ExpectUnchanged(const std::string& what) const
    {
        EXPECT_EQ(1, schematic->m_links.GetSize()) << what;
        EXPECT_EQ(to->GetInput(1), link->m_pInstInput) << what;
        EXPECT_EQ(from->GetOutput(1), link->m_pInstOutput) << what;
        EXPECT_EQ(0, from->GetInput(0)->GetLinkCount() + to->GetInput(0)->GetLinkCount()) << what;
        EXPECT_EQ(10, from->m_x) << what;
        EXPECT_EQ(10, from->m_y) << what;
        EXPECT_EQ(30, to->m_x) << what;
        EXPECT_EQ(10, to->m_y) << what;
    }
    CRecordingInst* from;
    CRecordingInst* to;
    CLink* link;
    CSchematic* schematic;
};

// The editor as a host shows it: opened in a frame of the visible host window, closed by
// destroying the frame, opened again in a new one.
struct HostedEditor {
    explicit HostedEditor(EditorRig& rig) : editor(rig.MakeEditor()) { Open(); }
    void Open()
    {
        frame = std::make_unique<EditorFrame>(kFrameWidth, kFrameHeight);
        editor->open(frame->m_hWnd);
        wnd = editor->m_pWnd;
        wnd->UpdateWindow();
        PumpMessages();
    }
    void Close()
    {
        editor->close();
        frame.reset();
        PumpMessages();
    }
    HWND Handle() const { return wnd->m_hWnd; }
    CVstEditor* editor;
    CVstWnd* wnd = nullptr;
    std::unique_ptr<EditorFrame> frame;
};

// Another window of the host's thread that takes the mouse for a while.
struct CaptureThief {
    CaptureThief() { window.Create(nullptr, "thief", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0); }
    void Take() { ::SetCapture(window.m_hWnd); }
    void LetGo()
    {
        if (::GetCapture() == window.m_hWnd)
            ::ReleaseCapture();
    }
    CWnd window;
};

// A user's next steps on the editor: the pointer wanders with no button held, then a click
// on the free input of `to`, then a click on empty space.
void WanderAndClick(HostedEditor& hosted)
{
    HWND wnd = hosted.Handle();
    for (POINT p : {Pixel(20, 30), Pixel(26, 34), Pixel(40, 30)})
        RealMouseMove(wnd, p.x, p.y);
    for (POINT p : {Pixel(30, 12), Pixel(44, 36)}) {
        RealLeftDown(wnd, p.x, p.y);
        RealMouseMove(wnd, p.x, p.y);
        RealLeftUp(wnd, p.x, p.y);
    }
}

// The loss in the middle of a drag; the button then goes up where it is.
void Lose(HostedEditor& hosted, POINT way, Loss loss, CaptureThief& thief)
{
    if (loss == Loss::EditorClosed) {
        HWND old = hosted.Handle();
        hosted.Close();
        EXPECT_FALSE(::IsWindow(old));
        RealLeftUp(SharedForegroundHostWindow(), way.x, way.y);
        hosted.Open();
    } else if (loss == Loss::CaptureTaken) {
        thief.Take();
        RealLeftUp(hosted.Handle(), way.x, way.y);
        thief.LetGo();
    } else {
        if (loss == Loss::CaptureReleased)
            ::ReleaseCapture();
        else
            ::SendMessage(hosted.Handle(), WM_CANCELMODE, 0, 0);
        EXPECT_EQ(nullptr, ::GetCapture()) << Name(loss);
        RealLeftUp(hosted.Handle(), way.x, way.y);
    }
}

// The press, a move on the way, and the loss.
void LoseMouse(HostedEditor& hosted, POINT start, POINT way, Loss loss, CaptureThief& thief)
{
    RealLeftDown(hosted.Handle(), start.x, start.y);
    ASSERT_EQ(hosted.Handle(), ::GetCapture()) << "the press took the mouse";
    RealMouseMove(hosted.Handle(), way.x, way.y);
    Lose(hosted, way, loss, thief);
}

TEST(MouseCapture, ADragThatLosesTheMouseEndsUndoneAndTheEditorStartsClean)
{
    GdiplusSession gdiplus;
    CaptureThief thief;
    for (Loss loss : kLosses) {
        for (DragKind kind : {DragKind::NewLink, DragKind::RewiredEnd, DragKind::Move}) {
            const std::string what = std::string(Name(kind)) + ", " + Name(loss);
            EditorRig rig;
            Pair pair(rig.Builder(), rig.Builder().Root());
            HostedEditor hosted(rig);
            LoseMouse(hosted, Pair::Start(kind), Pair::Way(), loss, thief);
            EXPECT_EQ(0, hosted.wnd->m_bDragging) << what;
            EXPECT_EQ(nullptr, hosted.wnd->m_pMovedInst) << what;
            WanderAndClick(hosted);
            pair.ExpectUnchanged(what);
            EXPECT_EQ(nullptr, ::GetCapture()) << what << ": the clicks gave the mouse back";
            hosted.Close();
        }
    }
}

int DifferentPixels(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += RgbNear(a[i], b[i], 2) ? 0 : 1;
    return count + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// The rubber band or the move frame drawn on the way goes with the drag that the loss
// ends: the window shows the level as it was before the press.
TEST(MouseCapture, TheBandOrFrameOfADragThatLosesTheMouseGoesWithIt)
{
    GdiplusSession gdiplus;
    CaptureThief thief;
    for (Loss loss : {Loss::CaptureTaken, Loss::CaptureReleased, Loss::ModeCancelled}) {
        for (DragKind kind : {DragKind::NewLink, DragKind::RewiredEnd, DragKind::Move}) {
            const std::string what = std::string(Name(kind)) + ", " + Name(loss);
            EditorRig rig;
            Pair pair(rig.Builder(), rig.Builder().Root());
            HostedEditor hosted(rig);
            RealMouseMove(hosted.Handle(), Pair::Way().x, Pair::Way().y);
            PumpMessages();
            const std::vector<DWORD> before = ClientPixels(hosted.Handle());
            const POINT start = Pair::Start(kind);
            RealLeftDown(hosted.Handle(), start.x, start.y);
            RealMouseMove(hosted.Handle(), Pair::Way().x, Pair::Way().y);
            EXPECT_LT(0, DifferentPixels(before, ClientPixels(hosted.Handle()))) << what << ": the drag drew its band";
            Lose(hosted, Pair::Way(), loss, thief);
            PumpMessages();
            EXPECT_EQ(0, DifferentPixels(before, ClientPixels(hosted.Handle()))) << what;
            pair.ExpectUnchanged(what);
            hosted.Close();
        }
    }
}

// A panel whose mouse drag feeds a position converter, as a knob's drag would feed its
// value: the panel view's chain runs through a view-to-mouse converter into the drag.
struct DragPanel {
    explicit DragPanel(SchematicBuilder& b)
    {
        CInstCustomView* view = AddPanelView(b, 40.0f, 30.0f, 10);
        drag = b.Add<CInstMouseDrag>(b.Root(), ToolboxRecord("MouseDrag"));
        position = b.Add<CInstMouseToXY>(b.Root(), ToolboxRecord("MouseToXY"));
        probe = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {"floatInput", "floatInput"}, {}));
        CInst* toMouse = b.Add<CInstConv>(b.Root(), TableRecord(31));
        b.Link(view, 0, toMouse, 0);
        b.Link(toMouse, 0, drag, 0);
        b.Link(drag, 0, position, 0);
        b.Link(position, 0, probe, 0);
        b.Link(position, 1, probe, 1);
    }
    CInstMouseDrag* drag;
    CInstMouseToXY* position;
    CRecordingInst* probe;
};

TEST(MouseCapture, APanelsDragGetsItsReleaseWhenTheWindowLosesTheMouse)
{
    GdiplusSession gdiplus;
    CaptureThief thief;
    for (Loss loss : kLosses) {
        EditorRig rig;
        DragPanel panel(rig.Builder());
        HostedEditor hosted(rig);
        ASSERT_TRUE(hosted.wnd->IsPanelMode());
        LoseMouse(hosted, POINT{55, 23}, POINT{65, 33}, loss, thief);
        EXPECT_EQ(0, panel.drag->m_bDragging) << Name(loss);
        EXPECT_EQ(nullptr, hosted.wnd->m_pCapture) << Name(loss);
        EXPECT_FLOAT_EQ(6.5f, panel.position->GetFloat(0, 0)) << Name(loss);
        // With no button held the pointer only hovers: the value stays where the drag left it.
        panel.probe->Clear();
        for (POINT p : {POINT{120, 90}, POINT{150, 110}})
            RealMouseMove(hosted.Handle(), p.x, p.y);
        EXPECT_TRUE(panel.probe->m_calls.empty()) << Name(loss);
        EXPECT_FLOAT_EQ(6.5f, panel.position->GetFloat(0, 0)) << Name(loss);
        EXPECT_FLOAT_EQ(3.3f, panel.position->GetFloat(0, 1)) << Name(loss);
        // The next press takes the mouse as the first one did.
        RealLeftDown(hosted.Handle(), 100, 80);
        EXPECT_EQ(panel.drag, hosted.wnd->m_pCapture) << Name(loss);
        RealLeftUp(hosted.Handle(), 100, 80);
        EXPECT_EQ(nullptr, hosted.wnd->m_pCapture) << Name(loss);
        EXPECT_EQ(nullptr, ::GetCapture()) << Name(loss);
        hosted.Close();
    }
}

// A view's chain through a view-to-mouse converter and a mouse switch, whose boolean a
// probe answers, into a mouse drag.
struct SwitchedDrag {
    SwitchedDrag(SchematicBuilder& b, CInst* head)
    {
        CInst* toMouse = b.Add<CInstConv>(b.Root(), TableRecord(31));
        CInst* gate = b.Add<CInstBSwitchMouse>(b.Root(), ToolboxRecord("BSwitchMouse"));
        drag = b.Add<CInstMouseDrag>(b.Root(), ToolboxRecord("MouseDrag"));
        on = b.Add<CRecordingInst>(b.Root(), b.Record("Bool", {}, {"binaryOutput"}));
        on->m_boolAnswer = true;
        b.Link(head, 0, toMouse, 0);
        b.Link(toMouse, 0, gate, 0);
        b.Link(on, 0, gate, 1);
        b.Link(gate, 0, drag, 0);
    }
    CInstMouseDrag* drag;
    CRecordingInst* on;
};

// A mouse switch between the view and the drag that turns off while the drag holds the
// mouse: the button's release must still reach the drag, or the editor window would keep
// the mouse of the whole display after the button is up.
TEST(MouseCapture, ADragBehindASwitchThatTurnsOffGetsItsRelease)
{
    GdiplusSession gdiplus;
    EditorRig rig;
    SwitchedDrag chain(rig.Builder(), AddPanelView(rig.Builder(), 40.0f, 30.0f, 10));
    CInstMouseDrag* drag = chain.drag;
    CRecordingInst* on = chain.on;
    HostedEditor hosted(rig);
    ASSERT_TRUE(hosted.wnd->IsPanelMode());
    RealLeftDown(hosted.Handle(), 55, 23);
    ASSERT_EQ(drag, hosted.wnd->m_pCapture);
    ASSERT_EQ(hosted.Handle(), ::GetCapture());
    on->m_boolAnswer = false;
    RealMouseMove(hosted.Handle(), 65, 33);
    RealLeftUp(hosted.Handle(), 65, 33);
    EXPECT_EQ(0, drag->m_bDragging);
    EXPECT_EQ(nullptr, hosted.wnd->m_pCapture);
    EXPECT_EQ(nullptr, ::GetCapture());
    hosted.Close();
}

// A custom dialog's view whose chain runs into a mouse drag: however the view loses the
// mouse while the drag holds it, the drag gets its release, so that it takes the mouse
// again at the next press, in this view or any other.
TEST(MouseCapture, ADragInACustomViewGetsItsReleaseHoweverTheViewLosesTheMouse)
{
    GdiplusSession gdiplus;
    CaptureThief thief;
    enum CustomLoss { kTaken, kReleased, kCancelled, kDestroyed, kSwitchedOff };
    const struct {
        const char* name;
        CustomLoss loss;
    } cases[] = {
        {"the capture taken", kTaken},
        {"the capture released", kReleased},
        {"the mode cancelled", kCancelled},
        {"the view destroyed", kDestroyed},
        {"the switch turned off before the button-up", kSwitchedOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig rig;
        SchematicBuilder& b = rig.Builder();
        auto* dlg = b.Add<CInstCustomDlg>(
            b.Root(), b.Record("CustomDlg", {"floatInput", "floatInput", "intInput", "triggerInput", "triggerInput"},
                               {"modviewOutput"}));
        SwitchedDrag chain(b, dlg);
        CInstMouseDrag* drag = chain.drag;
        CRecordingInst* on = chain.on;
        HostWindow host;
        auto view = std::make_unique<CRBCustomView>();
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 150}, host.m_hWnd, 0);
        view->m_pDialogInst = dlg;

        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
        ASSERT_EQ(drag, view->m_pCapture);
        ASSERT_EQ(view->m_hWnd, ::GetCapture());
        switch (c.loss) {
        case kTaken:
            thief.Take();
            thief.LetGo();
            break;
        case kReleased:
            ::ReleaseCapture();
            break;
        case kCancelled:
            view->SendMessage(WM_CANCELMODE, 0, 0);
            break;
        case kDestroyed:
            view->DestroyWindow();
            break;
        case kSwitchedOff:
            on->m_boolAnswer = false;
            view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 30));
            break;
        }
        EXPECT_EQ(0, drag->m_bDragging);
        EXPECT_EQ(nullptr, view->m_pCapture);
        EXPECT_EQ(nullptr, ::GetCapture());
        if (c.loss != kDestroyed) {
            on->m_boolAnswer = true;
            view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
            EXPECT_EQ(drag, view->m_pCapture) << "the next press takes the mouse again";
            view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 30));
            EXPECT_EQ(nullptr, ::GetCapture());
        }
        view.reset();
        EXPECT_EQ(0, drag->m_bDragging);
    }
}

// A right click in the middle of a drag asks for the parent level, which the next idle
// shows: the drag ends there, so the drop on the parent level links, re-wires and moves
// nothing of either level.
TEST(MouseCapture, ADragEndsWhenTheViewedLevelChanges)
{
    GdiplusSession gdiplus;
    for (DragKind kind : {DragKind::NewLink, DragKind::RewiredEnd, DragKind::Move}) {
        EditorRig rig;
        SchematicBuilder& b = rig.Builder();
        CInstModule* inner = b.AddModule(b.Root(), 50, 46);
        Pair outer(b, b.Root());
        Pair nested(b, inner);
        rig.Synth().m_pViewModule = inner;
        HostedEditor hosted(rig);
        const POINT start = Pair::Start(kind);
        const POINT way = Pair::Way();
        RealLeftDown(hosted.Handle(), start.x, start.y);
        ASSERT_EQ(hosted.Handle(), ::GetCapture()) << Name(kind);
        RealMouseMove(hosted.Handle(), way.x, way.y);
        RealRightClick(hosted.Handle(), way.x, way.y);
        hosted.editor->idle();
        PumpMessages();
        EXPECT_EQ(b.Root(), rig.Synth().m_pViewModule) << Name(kind);
        EXPECT_EQ(nullptr, ::GetCapture()) << Name(kind) << ": the drag let the mouse go";
        // The drop lands on the free input of the parent level's `to`.
        const POINT drop = Pixel(30, 12);
        RealMouseMove(hosted.Handle(), drop.x, drop.y);
        RealLeftUp(hosted.Handle(), drop.x, drop.y);
        WanderAndClick(hosted);
        outer.ExpectUnchanged(std::string(Name(kind)) + ", the parent level");
        nested.ExpectUnchanged(std::string(Name(kind)) + ", the level left");
        EXPECT_EQ(nullptr, ::GetCapture()) << Name(kind);
        hosted.Close();
    }
}

// A module of the viewed level whose own panel holds a mouse drag, in schematic mode: the
// press on the panel gives the drag the mouse, and every way of losing it, the viewed
// level's change among them, gives the drag its release; the module stays where it was.
struct ModuleDragPanel {
    ModuleDragPanel(SchematicBuilder& b, CInstModule* level)
    {
        module = b.AddModule(level, 40, 30);
        auto* start = b.Add<CInstModStart2>(module, ToolboxRecord("ModStart2"));
        module->m_pPanelStart = start;
        drag = b.Add<CInstMouseDrag>(module, ToolboxRecord("MouseDrag"));
        probe = b.Add<CRecordingInst>(module, b.Record("Probe", {"mouseeventInput"}, {}));
        b.Link(start, 0, drag, 0, module);
        b.Link(drag, 0, probe, 0, module);
    }
    static POINT Press() { return POINT{332, 260}; }
    static POINT Way() { return POINT{336, 264}; }
    CInstModule* module;
    CInstMouseDrag* drag;
    CRecordingInst* probe;
};

TEST(MouseCapture, AModulesPanelDragGetsItsReleaseHoweverTheWindowLosesTheMouse)
{
    GdiplusSession gdiplus;
    CaptureThief thief;
    const struct {
        const char* name;
        bool levelChange;
        Loss loss;
    } cases[] = {
        {"the editor closed", false, Loss::EditorClosed},
        {"the capture taken", false, Loss::CaptureTaken},
        {"the capture released", false, Loss::CaptureReleased},
        {"the mode cancelled", false, Loss::ModeCancelled},
        {"the viewed level changed", true, Loss::EditorClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig rig;
        SchematicBuilder& b = rig.Builder();
        CInstModule* inner = b.AddModule(b.Root(), 50, 46);
        ModuleDragPanel panel(b, inner);
        rig.Synth().m_pViewModule = inner;
        HostedEditor hosted(rig);
        ASSERT_FALSE(hosted.wnd->IsPanelMode());
        const POINT press = ModuleDragPanel::Press();
        const POINT way = ModuleDragPanel::Way();
        RealLeftDown(hosted.Handle(), press.x, press.y);
        ASSERT_EQ(panel.drag, hosted.wnd->m_pCapture) << "the panel's drag took the mouse";
        ASSERT_EQ(hosted.Handle(), ::GetCapture());
        RealMouseMove(hosted.Handle(), way.x, way.y);
        if (c.levelChange) {
            RealRightClick(hosted.Handle(), way.x, way.y);
            hosted.editor->idle();
            PumpMessages();
            ASSERT_EQ(b.Root(), rig.Synth().m_pViewModule);
            RealLeftUp(hosted.Handle(), way.x, way.y);
        } else {
            Lose(hosted, way, c.loss, thief);
        }
        EXPECT_EQ(0, panel.drag->m_bDragging);
        EXPECT_EQ(nullptr, hosted.wnd->m_pCapture);
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ(0, hosted.wnd->m_bDragging);
        EXPECT_EQ(nullptr, hosted.wnd->m_pMovedInst);
        // The pointer wanders with no button held: nothing reaches past the drag.
        panel.probe->Clear();
        for (POINT p : {POINT{340, 268}, POINT{120, 90}})
            RealMouseMove(hosted.Handle(), p.x, p.y);
        EXPECT_TRUE(panel.probe->m_calls.empty()) << panel.probe->Last();
        EXPECT_EQ(40, panel.module->m_x);
        EXPECT_EQ(30, panel.module->m_y);
        hosted.Close();
    }
}

}
