// The editor window: level switching through the right button and the editor's idle,
// edit-control notifications routed to their components, painting in schematic mode
// (into a bitmap and onto the window itself), the grid, and module panels drawn on a
// client device context only while the window exists.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "engine/InstModule.h"
#include "engine/symbols/Float4.h"
#include "frontpanel/InstModStart2.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"

namespace {

// Root -> outer -> inner, each level with a probe, the editor open on the visible host
// window (a hidden window collects no update region).
struct Levels {
    // Builds the levels before the editor and opens the window last. The shown level is left as
    // the synth starts with it, the root; a test that needs another sets m_pViewModule itself.
    Levels()
    {
        SchematicBuilder& b = rig.Builder();
        outer = b.AddModule(b.Root(), 20, 12);
        inner = b.AddModule(outer, 5, 5);
        rootProbe = b.Add<ControlProbe>(b.Root(), nullptr);
        outerProbe = b.Add<ControlProbe>(outer, nullptr);
        innerProbe = b.Add<ControlProbe>(inner, nullptr);
        editor = rig.MakeEditor();
        editor->open(SharedVisibleHostWindow());
        wnd = editor->m_pWnd;
    }
    EditorRig rig;
    CInstModule* outer;
    CInstModule* inner;
    ControlProbe* rootProbe;
    ControlProbe* outerProbe;
    ControlProbe* innerProbe;
    CVstEditor* editor;
    CVstWnd* wnd;
};

// GetUpdateRect answers 0 when nothing waits to be painted. The FALSE asks it not to erase the
// background, so that looking does not send a message to the window.
bool HasUpdateRegion(CVstWnd* wnd, RECT* area)
{
    return GetUpdateRect(wnd->m_hWnd, area, FALSE) != FALSE;
}

TEST(EditorLevels, GoingUpWaitsForTheIdleWhichSwitchesRedrawsAndMovesTheControls)
{
    // Declared before the levels, so that it ends after them: the window's bitmaps must be freed
    // while GDI+ still runs.
    GdiplusSession gdiplus;
    Levels t;
    CSynth& synth = t.rig.Synth();
    // Starts two levels below the root, so that the test can go up twice.
    synth.m_pViewModule = t.inner;
    // Hover state is planted by hand. The request to go up has to drop it at once, before the
    // idle, because the component belongs to the level being left.
    t.wnd->m_pHoverInst = t.innerProbe;
    t.wnd->m_hoverAction = 3;

    t.wnd->GoUpOneLevel();
    // So far this is a request: the pending level is set and the shown level has not moved.
    EXPECT_EQ(t.outer, synth.m_pPendingViewModule);
    EXPECT_EQ(t.inner, synth.m_pViewModule);
    EXPECT_EQ(nullptr, t.wnd->m_pHoverInst);
    EXPECT_EQ(0, t.wnd->m_hoverAction);

    TestCanvas canvas(10, 10);
    // Gives the window a cache to lose. The picture of the old level must not be used for the new
    // one, so the idle has to drop the bitmaps.
    t.wnd->BuildCache(10, 10, canvas.Graphics());
    ASSERT_NE(nullptr, t.wnd->m_pOffscreenBitmap);
    // Empties the update region, so that what is found after the idle comes from the idle.
    ValidateRect(t.wnd->m_hWnd, nullptr);
    t.editor->idle();
    EXPECT_EQ(t.outer, synth.m_pViewModule);
    EXPECT_EQ(nullptr, synth.m_pPendingViewModule);
    // The controls of the level left are hidden and those of the level entered are shown. The
    // root, two levels up, is not touched by this step.
    EXPECT_EQ(1, t.innerProbe->m_hides);
    EXPECT_EQ(1, t.outerProbe->m_shows);
    EXPECT_EQ(0, t.rootProbe->m_shows);
    EXPECT_EQ(nullptr, t.wnd->m_pOffscreenBitmap);
    EXPECT_EQ(nullptr, t.wnd->m_pOffscreenGraphics);
    EXPECT_EQ(nullptr, t.wnd->m_pCachedBitmap);
    RECT area;
    ASSERT_TRUE(HasUpdateRegion(t.wnd, &area));
    EXPECT_EQ(0, area.left);
    EXPECT_EQ(0, area.top);
    // The update area covers the default client size of 600 x 400, so the whole window is
    // repainted and not just a part.
    EXPECT_EQ(600, area.right);
    EXPECT_EQ(400, area.bottom);

    // A right click is the same request.
    t.wnd->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 40));
    EXPECT_EQ(synth.m_pRoot, synth.m_pPendingViewModule);
    t.editor->idle();
    EXPECT_EQ(synth.m_pRoot, synth.m_pViewModule);
    EXPECT_EQ(1, t.outerProbe->m_hides);
    EXPECT_EQ(1, t.rootProbe->m_shows);
}

TEST(EditorLevels, AtTheRootNothingChanges)
{
    Levels t;
    CSynth& synth = t.rig.Synth();
    t.wnd->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 40));
    EXPECT_EQ(nullptr, synth.m_pPendingViewModule);
    // Any paint request left from opening is cleared here, so that an idle without a pending level
    // can be seen to cause none.
    ValidateRect(t.wnd->m_hWnd, nullptr);
    t.editor->idle();
    EXPECT_EQ(synth.m_pRoot, synth.m_pViewModule);
    // The sum covers both counters: a hide followed by a show would leave the controls as they
    // were but still fail here.
    EXPECT_EQ(0, t.rootProbe->m_hides + t.rootProbe->m_shows);
    RECT area;
    EXPECT_FALSE(HasUpdateRegion(t.wnd, &area));
}

TEST(EditorLevels, AnIdleAfterTheWindowWentSwitchesWithoutIt)
{
    Levels t;
    CSynth& synth = t.rig.Synth();
    synth.m_pViewModule = t.inner;
    t.wnd->GoUpOneLevel();
    // The window goes between the request and the idle. The pending level lives in the synth, so
    // the switch still happens without a window to redraw.
    t.wnd->DestroyWindow();
    t.editor->idle();
    EXPECT_EQ(t.outer, synth.m_pViewModule);
}

// Probes carrying control ids in the shown level, in a level nested in it and above it.
TEST(EditorControls, NotificationsReachTheComponentWithTheIdInTheShownLevels)
{
    Levels t;
    // With the outer level shown, the inner one is nested in it and the root lies above it, which
    // gives the rows their three places.
    t.rig.Synth().m_pViewModule = t.outer;
    SchematicBuilder& b = t.rig.Builder();
    struct Row {
        int id;
        CInstModule* level;
        int routed; // 1 when the id's notifications reach the component
    };
    // Both ends of the range, 1024 and 6024, belong to it. The last two rows have ids inside the
    // range, so there the level alone decides.
    const Row rows[] = {
        {1023, t.outer, 0}, // below the routed range
        {1024, t.outer, 1},
        {6024, t.outer, 1},
        {6025, t.outer, 0}, // above it
        {0, t.outer, 0},    // a control that got no id
        {2000, t.inner, 1}, // nested in the shown level
        {3000, b.Root(), 0}, // above the shown level
    };
    for (const Row& row : rows) {
        auto* probe = b.Add<ControlProbe>(row.level, nullptr);
        probe->controlId = row.id;
        // The id travels in the low word and the notification code in the high word. The counters
        // are not reset between the messages: a routed id stands at 1 edit change after EN_CHANGE
        // and at 2 after CBN_EDITCHANGE. CBN_SELCHANGE moves the other counter, and EN_KILLFOCUS
        // moves neither.
        t.wnd->SendMessage(WM_COMMAND, MAKEWPARAM(row.id, EN_CHANGE), 0);
        EXPECT_EQ(row.routed, probe->m_editChanges) << row.id << " EN_CHANGE";
        t.wnd->SendMessage(WM_COMMAND, MAKEWPARAM(row.id, CBN_EDITCHANGE), 0);
        EXPECT_EQ(2 * row.routed, probe->m_editChanges) << row.id << " CBN_EDITCHANGE";
        t.wnd->SendMessage(WM_COMMAND, MAKEWPARAM(row.id, CBN_SELCHANGE), 0);
        EXPECT_EQ(row.routed, probe->m_comboChanges) << row.id << " CBN_SELCHANGE";
        t.wnd->SendMessage(WM_COMMAND, MAKEWPARAM(row.id, EN_KILLFOCUS), 0);
        EXPECT_EQ(2 * row.routed, probe->m_editChanges) << row.id << " EN_KILLFOCUS";
        // The probe stays in its level for the rest of the loop, so its id is taken away to keep
        // it out of the later rows.
        probe->controlId = -1;
    }
}

TEST(EditorControls, EditChangesNeedTheEnableAndUnknownIdsAreIgnored)
{
    Levels t;
    auto* probe = t.rig.Builder().Add<ControlProbe>(t.rig.Builder().Root(), nullptr);
    probe->controlId = 1500;
    // The switch holds back edit changes but not combo selections, as the next calls show.
    t.wnd->m_bEditChangeEnable = 0;
    t.wnd->OnChangeEdit(1500);
    EXPECT_EQ(0, probe->m_editChanges);
    t.wnd->OnSelChangeCombo(1500);
    EXPECT_EQ(1, probe->m_comboChanges);
    t.wnd->m_bEditChangeEnable = 1;
    // No component carries 1501, so the call has to end without reaching the probe, whose id is
    // one lower.
    t.wnd->OnChangeEdit(1501);
    EXPECT_EQ(0, probe->m_editChanges);
    t.wnd->OnChangeEdit(1500);
    EXPECT_EQ(1, probe->m_editChanges);

    // A window object with neither a synth nor a window: there is no level to search or leave, and
    // the three calls just have to return.
    CVstWnd lone;
    lone.OnChangeEdit(1500);
    lone.OnSelChangeCombo(1500);
    lone.GoUpOneLevel();
    EXPECT_EQ(1, probe->m_editChanges);
}

TEST(EditorWindow, StartsInTheSchematicViewWithItsFixedState)
{
    // No window is created here, so these values come from the constructor alone.
    CVstWnd wnd;
    EXPECT_EQ("sch", std::string(wnd.m_viewName));
    EXPECT_EQ("none", std::string(wnd.m_viewMode));
    EXPECT_EQ(8, wnd.m_zoom);
    EXPECT_EQ(1, wnd.m_bEditChangeEnable);
    EXPECT_EQ(1, wnd.m_toolMode);
    EXPECT_EQ(IDD_EDITOR_BLANK, int(wnd.m_blankDialog.m_nIDTemplate));
    EXPECT_FALSE(wnd.m_blankDialog.HasWindow());
    EXPECT_FALSE(wnd.IsPanelMode());
    EXPECT_EQ(0.0f, wnd.m_mouseOffset.x);
    EXPECT_EQ(0.0f, wnd.m_mouseOffset.y);
    EXPECT_EQ(nullptr, wnd.m_pCapture);
}

TEST(EditorWindow, AnswersTheMessagesItKeepsFromWindows)
{
    Levels t;
    struct Row {
        UINT message;
        LRESULT answer;
    };
    // TRUE to WM_ERASEBKGND tells Windows that the background is dealt with, so it is not cleared
    // before a paint. TRUE to WM_SETCURSOR ends the handling of the cursor there. The other rows
    // answer 0.
    const Row rows[] = {
        {WM_ERASEBKGND, TRUE},
        {WM_SETCURSOR, TRUE},
        {WM_ACTIVATE, 0},
        {WM_KEYDOWN, 0},
        {0x465, 0},
        {WM_LBUTTONDOWN, 0},
        {WM_MOUSEMOVE, 0},
        {WM_LBUTTONUP, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.answer, t.wnd->SendMessage(row.message, 0, 0)) << std::hex << row.message;
    // The menu's commands are taken and do nothing.
    for (UINT id : {32768u, 32769u, 32770u, 32784u, 32785u, 32786u})
        EXPECT_TRUE(t.wnd->OnCmdMsg(id, 0, MAKEWPARAM(id, 0), 0)) << id;
    // An id between those of the menu but not among them is reported as not handled.
    EXPECT_FALSE(t.wnd->OnCmdMsg(32771, 0, MAKEWPARAM(32771, 0), 0));
}

// ---- Painting ----

constexpr Gdiplus::ARGB kBoxColor = 0xFF2040C0;
// Pixels per grid unit, equal to the zoom a new window starts with; the pixel positions in these
// tests depend on the two being the same.
constexpr int kZoom = 8;

// A component whose type record is one filled 4 x 4 box.
CInst* AddBox(SchematicBuilder& b, CInstModule* level, int x, int y)
{
    CSymbol* record = b.Record("Box", {}, {});
    // The colour is given as alpha, red, green, blue, which makes it equal to kBoxColor. A box
    // placed at grid (10, 8) covers the pixels from 80 to 112 across and from 64 to 96 down.
    record->AddFilledRect(0.0f, 0.0f, 4.0f, 4.0f, CFloat4(255.0f, 0x20, 0x40, 0xC0), 0);
    return b.Add<CInst>(level, record, x, y);
}

// The pixel centre of grid point (gx, gy) plus an offset.
int Px(int g, int offset = 0) { return kZoom * g + offset; }

// A grid line at x = 16 lightens the grey by a quarter of the way to white.
const Gdiplus::ARGB kGridOnGrey = 0xFFD3D3D3;

TEST(EditorPaint, SchematicModeDrawsGreyTheGridTheShownLevelAndTheBanner)
{
    GdiplusSession gdiplus;
    EditorRig rig;
    SchematicBuilder& b = rig.Builder();
    AddBox(b, b.Root(), 10, 8);
    CInstModule* nested = b.AddModule(b.Root(), 40, 30);
    AddBox(b, nested, 20, 8);
    // Draw needs a target and a synth but no window, so the picture can be checked in a bitmap.
    CVstWnd wnd;
    wnd.m_pSynth = &rig.Synth();

    // Starts black, so that a grey pixel shows that Draw painted there.
    TestCanvas canvas(400, 300, 0xFF000000);
    wnd.Draw(canvas.Graphics(), 400, 300);
    // Px(2, 4) is 20 and Px(16, 4) is 132, each half-way between two grid lines, so the plain
    // background is read.
    EXPECT_TRUE(PixelNear(canvas, Px(2, 4), Px(16, 4), 0xFFC4C4C4, 3)) << "background";
    // Pixel 16 lies on a line. The grey 0xC4 is 196, and a quarter of the way to 255 gives about
    // 211, or 0xD3.
    EXPECT_TRUE(PixelNear(canvas, Px(2), Px(16, 4), kGridOnGrey, 8)) << "vertical grid line";
    EXPECT_TRUE(PixelNear(canvas, Px(2, 4), Px(16), kGridOnGrey, 8)) << "horizontal grid line";
    EXPECT_TRUE(PixelNear(canvas, 399, 299, 0xFFC4C4C4, 3)) << "grey to the corner";
    EXPECT_TRUE(PixelNear(canvas, Px(12, 4), Px(10, 4), kBoxColor, 8)) << "the root's box";
    // The nested level's box would cover the pixels from 160 to 192 across; its middle, 180, must
    // still be grey.
    EXPECT_TRUE(PixelNear(canvas, Px(22, 4), Px(10, 4), 0xFFC4C4C4, 3)) << "the nested level is not shown";
    // The banner: white text on a grey box at the top-left corner.
    EXPECT_GT(canvas.CountMatching(0, 0, 60, 9, 0xFF808080, 4), 60);
    // Counted rather than read at fixed pixels, since the exact shapes of the letters depend on
    // the font and its smoothing.
    EXPECT_GT(canvas.CountMatching(0, 0, 120, 12, 0xFFFFFFFF, 40), 5);
    EXPECT_EQ(0, canvas.CountMatching(0, 16, 400, 284, 0xFF808080, 4));

    rig.Synth().m_pViewModule = nested;
    // Drawn over the same canvas, so the new background also has to cover the root's box from the
    // first picture.
    wnd.Draw(canvas.Graphics(), 400, 300);
    EXPECT_TRUE(PixelNear(canvas, Px(12, 4), Px(10, 4), 0xFFC4C4C4, 3)) << "the root's box is gone";
    EXPECT_TRUE(PixelNear(canvas, Px(22, 4), Px(10, 4), kBoxColor, 8)) << "the nested level's box";
}

TEST(EditorPaint, WithoutASynthOnlyGreyGridAndBanner)
{
    GdiplusSession gdiplus;
    CVstWnd wnd;
    TestCanvas canvas(100, 80, 0xFF000000);
    wnd.Draw(canvas.Graphics(), 100, 80);
    EXPECT_TRUE(PixelNear(canvas, 20, 60, 0xFFC4C4C4, 3));
    // Pixel 24 is on a grid line and pixel 20 above is between two, so the grid is drawn without a
    // synth too.
    EXPECT_TRUE(PixelNear(canvas, 24, 60, kGridOnGrey, 8));
    EXPECT_GT(canvas.CountMatching(0, 0, 60, 9, 0xFF808080, 4), 60);
}

TEST(EditorPaint, TheOpenWindowPaintsItselfOnTheDisplay)
{
    GdiplusSession gdiplus;
    EditorRig rig;
    SchematicBuilder& b = rig.Builder();
    AddBox(b, b.Root(), 10, 8);
    CVstEditor* editor = rig.MakeEditor();
    editor->open(SharedVisibleHostWindow());
    HWND window = editor->m_pWnd->m_hWnd;
    // RDW_UPDATENOW makes the window paint before the call returns, instead of at some later turn
    // of the message loop.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    // GDI may hold drawing calls back in a batch; they have to be carried out before pixels are
    // read from the window.
    GdiFlush();
    EXPECT_TRUE(RgbNear(0xFFC4C4C4, WindowPixel(window, Px(2, 4), Px(16, 4)), 3))
        << std::hex << WindowPixel(window, Px(2, 4), Px(16, 4));
    EXPECT_TRUE(RgbNear(kGridOnGrey, WindowPixel(window, Px(2), Px(16, 4)), 8))
        << std::hex << WindowPixel(window, Px(2), Px(16, 4));
    EXPECT_TRUE(RgbNear(kBoxColor, WindowPixel(window, Px(12, 4), Px(10, 4)), 8))
        << std::hex << WindowPixel(window, Px(12, 4), Px(10, 4));
    // A point near the far corner of the 600 x 400 client area, between the lines at 592 and 600,
    // shows that the painting reaches that far.
    EXPECT_TRUE(RgbNear(0xFFC4C4C4, WindowPixel(window, 595, 395), 3));
}

// Vertical grid lines for an origin: the x positions lit and a few that must stay grey.
TEST(EditorGrid, OffsetGridLinesFollowTheOrigin)
{
    GdiplusSession gdiplus;
    struct Row {
        int ox;
        int oy;
        int litX[3];
        int greyX[2];
        int litY;
    };
    // The first line lies at (8 - origin mod 8) mod 8: origin 3 gives 5, origin 10 gives 6 and
    // origin 17 gives 7. Some grey positions are traps: with origin 3, pixels 8 and 48 would be
    // lit if the origin were ignored, and with origin 10, pixels 2 and 10 if the grid moved the
    // wrong way.
    const Row rows[] = {
        {0, 0, {0, 8, 48}, {4, 44}, 8},
        {3, 5, {5, 13, 45}, {8, 48}, 3},
        {10, 0, {6, 14, 46}, {2, 10}, 0},
        {17, 9, {7, 15, 47}, {3, 11}, 7},
    };
    CVstWnd wnd;
    for (const Row& row : rows) {
        TestCanvas canvas(50, 40, 0xFFC4C4C4);
        wnd.DrawGridOffset(canvas.Graphics(), row.ox, row.oy, 50, 40);
        // Probes halfway between lines in the other direction.
        const int midY = row.litY + 4;
        // Lines are 8 pixels apart, so 4 past a lit one is the middle of a cell, where no line of
        // the other direction disturbs the reading.
        const int midX = row.litX[0] + 4;
        for (int x : row.litX)
            EXPECT_TRUE(PixelNear(canvas, x, midY, kGridOnGrey, 8)) << row.ox << "," << row.oy << " x " << x;
        for (int x : row.greyX)
            EXPECT_TRUE(PixelNear(canvas, x, midY, 0xFFC4C4C4, 3)) << row.ox << "," << row.oy << " x " << x;
        EXPECT_TRUE(PixelNear(canvas, midX, row.litY, kGridOnGrey, 8)) << row.ox << "," << row.oy << " y";
        EXPECT_TRUE(PixelNear(canvas, midX, midY, 0xFFC4C4C4, 3)) << row.ox << "," << row.oy << " between";
    }
}

TEST(EditorGrid, GridLinesReachBothEndsAndAZoomBelowOneDrawsNothing)
{
    GdiplusSession gdiplus;
    CVstWnd wnd;
    // One pixel larger each way than the 40 x 32 grid drawn, so that the closing lines at x = 40
    // and y = 32 fall on the canvas.
    TestCanvas canvas(41, 33, 0xFFC4C4C4);
    wnd.DrawGridLines(canvas.Graphics(), 40, 32);
    EXPECT_TRUE(PixelNear(canvas, 40, 10, kGridOnGrey, 8));
    EXPECT_TRUE(PixelNear(canvas, 10, 32, kGridOnGrey, 8));
    EXPECT_TRUE(PixelNear(canvas, 0, 10, kGridOnGrey, 8));

    TestCanvas blank(40, 32, 0xFFC4C4C4);
    // The zoom is the distance between lines, and a step of 0 would not advance. Both grid methods
    // must leave the canvas untouched, checked with a tolerance of 0.
    wnd.m_zoom = 0;
    wnd.DrawGridLines(blank.Graphics(), 40, 32);
    wnd.DrawGridOffset(blank.Graphics(), 3, 3, 40, 32);
    EXPECT_EQ(0, blank.CountDiffering(0, 0, 40, 32, 0xFFC4C4C4, 0));
}

// A module in the shown level with a panel start and a probe at its chain's end.
TEST(EditorModulePanels, DrawOnTheWindowOnlyForTheirViewNameAndOnlyWhileItExists)
{
    GdiplusSession gdiplus;
    EditorRig rig;
    SchematicBuilder& b = rig.Builder();
    CInstModule* module = b.AddModule(b.Root(), 3, 4);
    // The drawing enters the module at its panel start and runs along the link to the recorder,
    // which notes the call it receives.
    module->m_pPanelStart = b.Add<CInstModStart2>(module, b.Record("ModStart2", {"modviewInput"}, {"modviewOutput"}));
    auto* chain = b.Add<CRecordingInst>(module, b.Record("Chain", {"modviewInput"}, {}));
    b.Link(module->m_pPanelStart, 0, chain, 0);
    CVstEditor* editor = rig.MakeEditor();
    HostWindow host;
    editor->open(host.m_hWnd);
    CVstWnd* wnd = editor->m_pWnd;
    // The recorder writes pointers as text. The window is cast to CViewBase first because a base
    // class may sit at another address within the object, and the expected text has to name that
    // one.
    const std::string view = CRecordingInst::Arg(static_cast<const void*>(static_cast<CViewBase*>(wnd)));

    // The window starts with the view name "sch", so the front drawing is refused and the view
    // mode keeps its first value.
    wnd->DrawModuleFront(module);
    EXPECT_TRUE(chain->m_calls.empty());
    EXPECT_EQ("none", std::string(wnd->m_viewMode));
    wnd->DrawModuleSch(module);
    ASSERT_EQ(1u, chain->m_calls.size());
    // A result of 0 from find means that the recorded call starts with this text.
    EXPECT_EQ(0u, chain->Last().find("DrawCustomRight(-0,-0," + view + ",p"));
    // The schematic drawing passes 8 as its last argument; the front drawing further down passes
    // 10.
    EXPECT_NE(std::string::npos, chain->Last().find(",8) @0"));
    EXPECT_EQ("dynamic", std::string(wnd->m_viewMode));

    // With the other name the roles change: the schematic call adds nothing to the record and the
    // front call does.
    wnd->m_viewName = "front";
    wnd->DrawModuleSch(module);
    EXPECT_EQ(1u, chain->m_calls.size());
    wnd->DrawModuleFront(module);
    ASSERT_EQ(2u, chain->m_calls.size());
    EXPECT_NE(std::string::npos, chain->Last().find(",10) @0"));

    // Without its window, a client device context would be the whole screen: nothing draws.
    host.DestroyWindow();
    // Both drawings are tried with the view name that each one accepts, so a count still at 2 can
    // be due to the lost window alone.
    wnd->DrawModuleFront(module);
    wnd->m_viewName = "sch";
    wnd->DrawModuleSch(module);
    EXPECT_EQ(2u, chain->m_calls.size());
    // Nothing is compared after this call; without a module it simply has to return.
    wnd->DrawModuleSch(nullptr);
}

}
