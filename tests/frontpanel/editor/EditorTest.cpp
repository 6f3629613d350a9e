// The editor object as the host drives it: its size rule, the rectangle every editor of
// the process shares, open on a host window, close, open again under another window, and
// what its destructor leaves behind.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "frontpanel/InstCustomView.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/RecordingInst.h"

namespace {

// How the synth describes the editor's size.
struct SizeSetup {
    // False makes the rig build the editor with no synth, through MakeEditor's argument.
    bool synth = true;
    bool frame = false;      // the header held its frame words
    // Plain ints, so that a row can hold 32768 or 1 << 20, which a side of the 16-bit ERect
    // cannot.
    int headerWidth = 0;
    int headerHeight = 0;
    bool panelView = false;
    // False leaves the view's first input without a link, which is another case than a linked area
    // of size 0.
    bool areaLinked = true;
    float areaWidth = 0.0f;
    float areaHeight = 0.0f;
    int gridSize = -1;       // -1: GridS unlinked
};

// One case of the size rule: the setup, and the width and height in pixels that the new editor
// must hold.
struct SizeRow {
    const char* name;
    SizeSetup setup;
    int width;
    int height;
};

SizeSetup NoSynth()
{
    SizeSetup s;
    s.synth = false;
    return s;
}
SizeSetup Header(bool frame, int w, int h)
{
    SizeSetup s;
    s.frame = frame;
    s.headerWidth = w;
    s.headerHeight = h;
    return s;
}
// The width and height are in grid units and are multiplied by the grid size. With areaLinked
// false they go unused, since AddPanelView makes no Area probe then.
SizeSetup Panel(float w, float h, int grid, bool areaLinked = true)
{
    SizeSetup s;
    s.panelView = true;
    s.areaWidth = w;
    s.areaHeight = h;
    s.gridSize = grid;
    s.areaLinked = areaLinked;
    return s;
}
// Both sources are valid here but give different sizes, 30 * 8 by 20 * 8 = 240 x 160 against 320 x
// 200, so the result tells which one wins.
SizeSetup PanelAndHeader()
{
    SizeSetup s = Panel(30.0f, 20.0f, 8);
    s.frame = true;
    s.headerWidth = 320;
    s.headerHeight = 200;
    return s;
}

// A VSTView in the root with its Area and GridS inputs fed by probes.
void AddPanelView(SchematicBuilder& b, const SizeSetup& s)
{
    // The order of the input names sets the indices that Link takes below: 0 is the area and 1 the
    // grid size. The third input stays unlinked.
    CSymbol* viewRecord = b.Record("VSTView", {"areaInput", "intInput", "binaryInput"}, {"modviewOutput"});
    auto* view = b.Add<CInstCustomView>(b.Root(), viewRecord);
    // The synth's pointer is set by hand, so that the view can be found through the synth as well
    // as in the root level.
    b.Synth().m_pVstView = view;
    if (s.areaLinked) {
        auto* area = b.Add<CRecordingInst>(b.Root(), b.Record("Area", {}, {"areaOutput"}));
        // Elements 2 and 3 carry the size; the first two, the corner, keep their initial values.
        area->m_area[2] = s.areaWidth;
        area->m_area[3] = s.areaHeight;
        b.Link(area, 0, view, 0);
    }
    // A grid size of 0 still gets a linked probe. An input that answers 0 and an input with no
    // link are thus separate cases, and both are expected to count as 10 pixels: 30 x 20 becomes
    // 300 x 200.
    if (s.gridSize >= 0) {
        auto* grid = b.Add<CRecordingInst>(b.Root(), b.Record("Grid", {}, {"intOutput"}));
        grid->m_intAnswer = s.gridSize;
        b.Link(grid, 0, view, 1);
    }
}

// Has to run before MakeEditor: the tests read the editor's size straight after it is made, with
// no later call that could pick up a change.
void Prepare(EditorRig& rig, const SizeSetup& s)
{
    CSynth& synth = rig.Synth();
    synth.m_bHasFrame = s.frame ? 1 : 0;
    synth.m_editorWidth = s.headerWidth;
    synth.m_editorHeight = s.headerHeight;
    if (s.panelView)
        AddPanelView(rig.Builder(), s);
}

TEST(EditorSize, FollowsThePanelViewThenTheHeaderThenTheDefault)
{
    // The limit is 32767, the largest signed 16-bit value. A panel view of 5000 at grid 10 gives
    // 50000, so the whole size falls back to 600 x 400, not just the side that is too large.
    // Fractions are cut after the multiplication: 30.9 * 3 = 92.7 gives 92, and 20.5 * 3 = 61.5
    // gives 61.
    const SizeRow rows[] = {
        {"no synth", NoSynth(), 600, 400},
        {"header frame words", Header(true, 320, 200), 320, 200},
        {"smallest header size", Header(true, 1, 1), 1, 1},
        {"largest side an ERect holds", Header(true, 32767, 32767), 32767, 32767},
        {"header sizes without frame words", Header(false, 320, 200), 600, 400},
        {"header width 0", Header(true, 0, 200), 600, 400},
        {"header height negative", Header(true, 320, -1), 600, 400},
        {"header width beyond an ERect", Header(true, 32768, 200), 600, 400},
        {"header height far beyond", Header(true, 320, 1 << 20), 600, 400},
        {"panel view 30 x 20 at GridS 8", Panel(30.0f, 20.0f, 8), 240, 160},
        {"panel view with GridS unlinked", Panel(30.0f, 20.0f, -1), 300, 200},
        {"panel view with GridS 0", Panel(30.0f, 20.0f, 0), 300, 200},
        {"panel view truncates", Panel(30.9f, 20.5f, 3), 92, 61},
        {"panel view with its area unlinked", Panel(0.0f, 0.0f, 8, false), 600, 400},
        {"panel view beyond an ERect", Panel(5000.0f, 10.0f, 10), 600, 400},
        {"panel view before the header", PanelAndHeader(), 240, 160},
    };
    // A new rig for each row, so that no header words or panel view carry over from the row
    // before.
    for (const SizeRow& row : rows) {
        EditorRig rig;
        Prepare(rig, row.setup);
        CVstEditor* editor = rig.MakeEditor(row.setup.synth);
        EXPECT_EQ(row.width, editor->m_width) << row.name;
        EXPECT_EQ(row.height, editor->m_height) << row.name;
        // Making the editor works out its size but creates no window; that waits for open.
        EXPECT_EQ(0, editor->m_bOpen) << row.name;
        EXPECT_EQ(nullptr, editor->m_pWnd) << row.name;
    }
}

TEST(EditorSize, TheEditorBecomesTheEffectsEditor)
{
    EditorRig rig;
    // Cleared first, so that the flag found below can come from nothing but making the editor.
    rig.Effect().getAeffect()->flags = 0;
    CVstEditor* editor = rig.MakeEditor();
    EXPECT_EQ(editor, rig.Effect().getEditor());
    EXPECT_NE(0, rig.Effect().getAeffect()->flags & effFlagsHasEditor);
    EXPECT_EQ(&rig.Effect(), editor->getEffect());
}

// The only test of this program that asks for a rectangle: the first call of the process
// fills it.
TEST(EditorRect, EveryEditorOfTheProcessHandsOutTheRectangleTheFirstFilled)
{
    // The two editors get different sizes, so the numbers in the rectangle show whose size filled
    // it.
    EditorRig first;
    Prepare(first, Header(true, 320, 200));
    first.MakeEditor();
    EditorRig second;
    Prepare(second, Header(true, 640, 480));
    second.MakeEditor();

    AEffect* effect = first.Effect().getAeffect();
    ERect* a = nullptr;
    // Asked through the effect's dispatcher, as a host does. This call comes before the second
    // editor's, so the rectangle takes 320 x 200.
    EXPECT_EQ(1, effect->dispatcher(effect, effEditGetRect, 0, 0, &a, 0.0f));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(0, a->top);
    EXPECT_EQ(0, a->left);
    EXPECT_EQ(200, a->bottom);
    EXPECT_EQ(320, a->right);

    ERect* b = nullptr;
    // The second editor answers with the same pointer and the first one's numbers, while its own
    // m_width stays 640.
    EXPECT_TRUE(second.Editor()->getRect(&b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(200, b->bottom);
    EXPECT_EQ(320, b->right);
    EXPECT_EQ(640, second.Editor()->m_width);
}

// The window children of a host window that belong to the library's window class.
struct ChildCount {
    int n = 0;
};

// Compares the class name by its text, and returns TRUE to go on with the enumeration; FALSE would
// end it at the first child.
BOOL CALLBACK CountLibraryChild(HWND child, LPARAM p)
{
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    if (std::string(name) == DefaultWindowClassName())
        ++reinterpret_cast<ChildCount*>(p)->n;
    return TRUE;
}

// EnumChildWindows also walks the children of children, so a library window nested deeper counts
// too.
int LibraryChildren(HWND parent)
{
    ChildCount count;
    EnumChildWindows(parent, &CountLibraryChild, reinterpret_cast<LPARAM>(&count));
    return count.n;
}

// The full check of an opened editor window: a visible child at the host's client origin with
// exactly the given client size. An ASSERT in here leaves this helper but not the test that called
// it, so a caller runs on after such a failure.
void ExpectChildOf(CVstEditor* editor, HWND parent, int width, int height)
{
    CVstWnd* wnd = editor->m_pWnd;
    ASSERT_NE(nullptr, wnd);
    ASSERT_TRUE(wnd->HasWindow());
    EXPECT_EQ(parent, GetParent(wnd->m_hWnd));
    RECT client;
    // A client rectangle starts at (0, 0), so right and bottom are the width and height.
    wnd->GetClientRect(&client);
    EXPECT_EQ(width, client.right);
    EXPECT_EQ(height, client.bottom);
    LONG style = GetWindowLongA(wnd->m_hWnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(style & WS_VISIBLE);
    // The extended style may hold WS_EX_NOPARENTNOTIFY and no other bit.
    EXPECT_EQ(0, GetWindowLongA(wnd->m_hWnd, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY);
    EXPECT_EQ("Window name", std::string(wnd->GetWindowText()));
    EXPECT_EQ(0, wnd->GetDlgCtrlID());
    RECT placed;
    // GetWindowRect answers in screen coordinates; the corner is turned into the host's client
    // coordinates before it is compared with 0.
    GetWindowRect(wnd->m_hWnd, &placed);
    POINT corner = {placed.left, placed.top};
    ScreenToClient(parent, &corner);
    EXPECT_EQ(0, corner.x);
    EXPECT_EQ(0, corner.y);
}

TEST(EditorOpen, OpensCloseAndOpensAgainUnderANewHostWindow)
{
    EditorRig rig;
    Prepare(rig, Header(true, 320, 200));
    CVstEditor* editor = rig.MakeEditor();
    AEffect* effect = rig.Effect().getAeffect();
    // Declared outside the block below, so it is still there when the first host window has been
    // destroyed.
    HostWindow second;
    CVstWnd* wnd = nullptr;
    HWND firstWindow = nullptr;
    {
        HostWindow first;
        EXPECT_EQ(1, effect->dispatcher(effect, effEditOpen, 0, 0, first.m_hWnd, 0.0f));
        ExpectChildOf(editor, first.m_hWnd, 320, 200);
        wnd = editor->m_pWnd;
        // The handle is copied because the window object clears its own when the window goes.
        firstWindow = wnd->m_hWnd;
        EXPECT_EQ(&rig.Synth(), wnd->m_pSynth);
        EXPECT_EQ(editor, wnd->m_pEditor);
        EXPECT_EQ(wnd, rig.Synth().m_pWnd);
        EXPECT_EQ(1, editor->m_bOpen);
        EXPECT_EQ(1, rig.Synth().m_bEditorOpen);
        EXPECT_EQ("sch", std::string(wnd->m_viewName));
        EXPECT_EQ(8, wnd->m_zoom);

        // Close leaves the window to go with the host's.
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        EXPECT_TRUE(wnd->HasWindow());
        EXPECT_EQ(1, editor->m_bOpen);
    }
    // Windows destroys a child with its parent, so the end of the block took the editor's window
    // along. The CVstWnd object outlives it and holds a null handle.
    EXPECT_FALSE(IsWindow(firstWindow));
    EXPECT_FALSE(wnd->HasWindow());
    EXPECT_EQ(nullptr, wnd->m_hWnd);

    EXPECT_TRUE(editor->open(second.m_hWnd));
    // Opening again gives the same CVstWnd object a new window, so pointers to it held by the
    // editor and the synth stay good.
    EXPECT_EQ(wnd, editor->m_pWnd);
    EXPECT_EQ(wnd, rig.Synth().m_pWnd);
    ExpectChildOf(editor, second.m_hWnd, 320, 200);
    EXPECT_EQ(1, LibraryChildren(second.m_hWnd));
}

TEST(EditorOpen, ASecondOpenWhileTheWindowLivesLeavesNoOrphan)
{
    EditorRig rig;
    CVstEditor* editor = rig.MakeEditor();
    HostWindow first;
    HostWindow second;
    editor->open(first.m_hWnd);
    // Taken before the next open, which puts a new handle into the same object.
    HWND earlier = editor->m_pWnd->m_hWnd;
    editor->open(first.m_hWnd);
    EXPECT_FALSE(IsWindow(earlier));
    EXPECT_EQ(1, LibraryChildren(first.m_hWnd));
    editor->open(second.m_hWnd);
    // Opening under another host must also remove the window from the earlier one, though that
    // host still lives.
    EXPECT_EQ(0, LibraryChildren(first.m_hWnd));
    EXPECT_EQ(1, LibraryChildren(second.m_hWnd));
    ExpectChildOf(editor, second.m_hWnd, 600, 400);
}

TEST(EditorOpen, WithoutASynthTheWindowStillOpens)
{
    EditorRig rig;
    CVstEditor* editor = rig.MakeEditor(false);
    HostWindow host;
    EXPECT_TRUE(editor->open(host.m_hWnd));
    ExpectChildOf(editor, host.m_hWnd, 600, 400);
    EXPECT_EQ(nullptr, editor->m_pWnd->m_pSynth);
    // There is no result to compare: an idle and a paint without a synth just have to return.
    editor->idle();
    editor->m_pWnd->UpdateWindow();
}

TEST(EditorLifetime, TheDestructorDestroysTheWindowAndTheSynthForgetsIt)
{
    EditorRig rig;
    CVstEditor* editor = rig.MakeEditor();
    HostWindow host;
    editor->open(host.m_hWnd);
    HWND window = editor->m_pWnd->m_hWnd;
    // The effect owns its editor and would delete it with the rig, so it has to let go before the
    // test deletes the editor itself.
    rig.Effect().setEditor(nullptr);
    delete editor;
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(0, LibraryChildren(host.m_hWnd));
    EXPECT_EQ(nullptr, rig.Synth().m_pWnd);
}

TEST(EditorLifetime, TheDestructorAfterTheHostWindowWentDeletesOnlyTheObject)
{
    EditorRig rig;
    CVstEditor* editor = rig.MakeEditor();
    {
        HostWindow host;
        editor->open(host.m_hWnd);
    }
    // The object remains after its window went with the host, so the destructor meets a CVstWnd
    // without a window.
    EXPECT_FALSE(editor->m_pWnd->HasWindow());
    rig.Effect().setEditor(nullptr);
    delete editor;
    EXPECT_EQ(nullptr, rig.Synth().m_pWnd);
}

// An editor whose update the test can see.
class UpdatingEditor : public CVstEditor {
public:
    using CVstEditor::CVstEditor;
    // Counts the calls in place of the inherited update.
    void update() override { ++m_updates; }
    int m_updates = 0;
};

TEST(EditorIdle, RunsThePendingUpdateOnceAndTheSynthsBlockHooks)
{
    SchematicBuilder b;
    auto* hook = b.Add<ControlProbe>(b.Root(), nullptr);
    b.Synth().m_blockHooks.Add(hook);
    // Made without an effect, so nothing else owns it and it can live on the stack. It is declared
    // after the builder, and therefore destroyed while the synth still exists.
    UpdatingEditor editor(nullptr, &b.Synth());
    editor.idle();
    EXPECT_EQ(0, editor.m_updates);
    EXPECT_EQ(1, hook->m_idles);
    editor.postUpdate();
    editor.idle();
    // The second idle finds no pending update, so the count stays at 1, while the hook has run at
    // each of the three idles.
    editor.idle();
    EXPECT_EQ(1, editor.m_updates);
    EXPECT_EQ(3, hook->m_idles);
}

}
