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
#include "components/InstConv.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstMouseDrag.h"
#include "frontpanel/InstMouseToXY.h"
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
// How it loses it.
enum class Loss { EditorClosed, CaptureTaken };

const char* Name(DragKind kind)
{
    return kind == DragKind::NewLink ? "a new link" : kind == DragKind::RewiredEnd ? "a re-wired link end" : "a move";
}
const char* Name(Loss loss) { return loss == Loss::EditorClosed ? "the editor closed" : "the capture taken"; }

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

// The press, a move on the way, and the loss; the button then goes up where it is.
void LoseMouse(HostedEditor& hosted, POINT start, POINT way, Loss loss, CaptureThief& thief)
{
    RealLeftDown(hosted.Handle(), start.x, start.y);
    ASSERT_EQ(hosted.Handle(), ::GetCapture()) << "the press took the mouse";
    RealMouseMove(hosted.Handle(), way.x, way.y);
    if (loss == Loss::EditorClosed) {
        HWND old = hosted.Handle();
        hosted.Close();
        EXPECT_FALSE(::IsWindow(old));
        RealLeftUp(SharedForegroundHostWindow(), way.x, way.y);
        hosted.Open();
    } else {
        thief.Take();
        RealLeftUp(hosted.Handle(), way.x, way.y);
        thief.LetGo();
    }
}

TEST(MouseCapture, ADragThatLosesTheMouseEndsUndoneAndTheEditorStartsClean)
{
    GdiplusSession gdiplus;
    CaptureThief thief;
    for (Loss loss : {Loss::EditorClosed, Loss::CaptureTaken}) {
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
    for (Loss loss : {Loss::EditorClosed, Loss::CaptureTaken}) {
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

}
