// The editor window in panel mode: the panel view's chain painted on black under the
// banner at the panel's grid size, partial redraws that a chain element asks for (drawn at
// once on the window's thread, posted to it from any other), and the mouse sent down the
// chain with the codes of a captured drag.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include "engine/GuiLock.h"
#include "engine/codegen/EngineMutex.h"
#include "engine/PlayerApp.h"
#include "engine/Synth.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstDrawLine.h"
#include "frontpanel/InstDrawRotate.h"
#include "frontpanel/InstDrawTranspose.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/ChainElements.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr Gdiplus::ARGB kRed = 0xFFE02020;
constexpr Gdiplus::ARGB kBlue = 0xFF2040E0;
constexpr Gdiplus::ARGB kGreen = 0xFF20C040;

// A 40 x 30 panel view at GridS 8 (or with GridS unlinked) with two filled elements.
struct Panel {
    explicit Panel(int gridSize = 8)
    {
        SchematicBuilder& b = rig.Builder();
        view = b.Add<CInstCustomView>(b.Root(), b.Record("VSTView", {"areaInput", "intInput", "binaryInput"}, {"modviewOutput"}));
        rig.Synth().m_pVstView = view;
        auto* area = b.Add<CRecordingInst>(b.Root(), b.Record("Area", {}, {"areaOutput"}));
        area->m_area[2] = 40.0f;
        area->m_area[3] = 30.0f;
        b.Link(area, 0, view, 0);
        if (gridSize >= 0) {
            auto* grid = b.Add<CRecordingInst>(b.Root(), b.Record("Grid", {}, {"intOutput"}));
            grid->m_intAnswer = gridSize;
            b.Link(grid, 0, view, 1);
        }
        left = AddElement("L", 5.0f, 5.0f, kRed);
        right = AddElement("R", 20.0f, 5.0f, kBlue);
        b.Link(view, 0, left, 0);
        b.Link(left, 0, right, 0);
    }
    CRecordingElement* AddElement(const char* label, float x, float y, Gdiplus::ARGB fill)
    {
        SchematicBuilder& b = rig.Builder();
        auto* e = b.Add<CRecordingElement>(b.Root(), b.Record("Element", {"modviewInput"}, {"modviewOutput"}));
        e->m_label = label;
        e->m_pJournal = &journal;
        e->m_fill = fill;
        const float area[4] = {x, y, 10.0f, 10.0f};
        std::copy(area, area + 4, e->m_area);
        return e;
    }
    // Opens the editor on the visible host window and paints it.
    CVstWnd* Open()
    {
        wnd = OpenOnScreen(rig);
        editor = rig.Editor();
        return wnd;
    }
    DWORD Pixel(int x, int y) { return ShownPixel(wnd, x, y); }
    EditorRig rig;
    CInstCustomView* view;
    CRecordingElement* left;
    CRecordingElement* right;
    ChainJournal journal;
    CVstEditor* editor = nullptr;
    CVstWnd* wnd = nullptr;
};

TEST(PanelMode, PaintsThePanelOnBlackAtItsGridSizeUnderTheBanner)
{
    GdiplusSession gdiplus;
    Panel p;
    CVstWnd wnd;
    wnd.m_pSynth = &p.rig.Synth();
    ASSERT_TRUE(wnd.IsPanelMode());
    TestCanvas canvas(320, 240, 0xFFFFFFFF);
    wnd.Draw(canvas.Graphics(), 320, 240);
    EXPECT_EQ(8, wnd.m_zoom);
    EXPECT_TRUE(PixelNear(canvas, 44, 44, kRed, 4));   // (5, 5) at 8 pixels a unit
    EXPECT_TRUE(PixelNear(canvas, 200, 60, kBlue, 4)); // (20, 5)
    EXPECT_TRUE(PixelNear(canvas, 300, 200, 0xFF000000, 4)) << "black, no grey";
    EXPECT_TRUE(PixelNear(canvas, 160, 200, 0xFF000000, 4)) << "no grid line at x = 160";
    EXPECT_GT(canvas.CountMatching(0, 0, 60, 9, 0xFF808080, 4), 60) << "the banner";
    EXPECT_EQ((ChainJournal{"L draw 0,0 s8 t0,0", "R draw 0,0 s8 t0,0"}), p.journal);
}

TEST(PanelMode, AGridSizeBelowOnePaintsAtTen)
{
    GdiplusSession gdiplus;
    for (int grid : {-1, 0}) {
        Panel p(grid);
        CVstWnd wnd;
        wnd.m_pSynth = &p.rig.Synth();
        TestCanvas canvas(400, 300);
        wnd.Draw(canvas.Graphics(), 400, 300);
        EXPECT_EQ(10, wnd.m_zoom) << grid;
        EXPECT_TRUE(PixelNear(canvas, 55, 55, kRed, 4)) << grid;
    }
}

// A changed element asks for its own area: only that part of the window is drawn again.
TEST(PanelMode, ARedrawRegionFromAnElementReachesTheWindowAtOnce)
{
    GdiplusSession gdiplus;
    Panel p;
    p.Open();
    ASSERT_TRUE(RgbNear(kRed, p.Pixel(44, 44), 4)) << std::hex << p.Pixel(44, 44);
    p.left->m_fill = kGreen;
    p.right->m_fill = kGreen;
    p.journal.clear();
    p.right->AskRedraw(20.0f, 5.0f, 10.0f, 10.0f);
    // The chain drew once, into a bitmap whose corner is (20 * 8 - 2, 5 * 8 - 2).
    EXPECT_EQ((ChainJournal{"L draw 158,38 s8 t0,0", "R draw 158,38 s8 t0,0"}), p.journal);
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(200, 60), 4)) << std::hex << p.Pixel(200, 60);
    EXPECT_TRUE(RgbNear(kRed, p.Pixel(44, 44), 4)) << "outside the region" << std::hex << p.Pixel(44, 44);
    EXPECT_TRUE(RgbNear(0xFF000000, p.Pixel(156, 60), 4)) << "left of the margin";
}

TEST(PanelMode, ARedrawAskedForOnAnotherThreadIsPostedToTheWindowsThread)
{
    GdiplusSession gdiplus;
    Panel p;
    p.Open();
    p.right->m_fill = kGreen;
    const int drawsBefore = p.right->m_draws;
    std::thread audio([&] { p.right->AskRedraw(20.0f, 5.0f, 10.0f, 10.0f); });
    audio.join();
    EXPECT_EQ(drawsBefore, p.right->m_draws) << "nothing drew on the other thread";
    EXPECT_TRUE(RgbNear(kBlue, p.Pixel(200, 60), 4));
    PumpMessages();
    EXPECT_EQ(drawsBefore + 1, p.right->m_draws);
    EXPECT_EQ(GetCurrentThreadId(), p.right->m_lastDrawThread);
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(200, 60), 4)) << std::hex << p.Pixel(200, 60);
}

// A host parameter set on the window's own thread holds the engine lock for its event: a
// redraw that the event asks for is posted to the window, not painted in the event, so that
// the audio thread, which takes the lock every block, never waits for a paint.
TEST(PanelMode, ARedrawAskedOnTheWindowsThreadWithTheEngineLockHeldIsPaintedOnceTheLockIsLetGo)
{
    GdiplusSession gdiplus;
    Panel p;
    p.Open();
    p.right->m_fill = kGreen;
    const int drawsBefore = p.right->m_draws;
    {
        CSingleLock lock(&EngineMutex, true);
        p.right->AskRedraw(20.0f, 5.0f, 10.0f, 10.0f);
        EXPECT_EQ(drawsBefore, p.right->m_draws) << "painted with the engine lock held";
    }
    EXPECT_TRUE(RgbNear(kBlue, p.Pixel(200, 60), 4));
    PumpMessages();
    EXPECT_EQ(drawsBefore + 1, p.right->m_draws);
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(200, 60), 4)) << std::hex << p.Pixel(200, 60);
}

// A redraw that a chain asks for on another thread, with the engine lock held as a host
// parameter's event holds it, is queued without waiting for a paint, which holds the GUI
// lock. It reads the editor window and the synth's panel view under the view-link lock,
// which the view's and the window's destructors hold while they clear those references: the
// request waits for whoever holds that lock, and one that comes after the view has gone
// finds none.
TEST(PanelMode, ARedrawFromAnotherThreadWaitsForNoPaintAndReadsTheWindowAndTheViewUnderTheViewLinkLock)
{
    GdiplusSession gdiplus;
    Panel p;
    p.Open();
    CSynth& synth = p.rig.Synth();
    CSymbol* record = p.rig.Builder().Record("VSTView", {"areaInput", "intInput", "binaryInput"}, {"modviewOutput"});
    auto askRedraw = [](CInstCustomView* view) {
        Gdiplus::Region region(Gdiplus::RectF(2.0f, 2.0f, 10.0f, 10.0f));
        view->RedrawAreaLeft(&region, 0);
    };
    auto showView = [&](CInst* view) {
        CSingleLock lock(&ViewLinkLock(), true);
        synth.m_pVstView = view;
    };

    auto* passing = new CInstCustomView(&synth, nullptr, record, 0, 0, 0, 0);
    showView(passing);
    EXPECT_TRUE(ThroughWhileTheGuiLockIsHeld(
        [&] {
            CSingleLock engine(&EngineMutex, true);
            askRedraw(passing);
        },
        [] {}))
        << "the request waited for the paint's lock";
    EXPECT_FALSE(ThroughWhileTheViewLinkLockIsHeld([&] { askRedraw(passing); }, [&] { delete passing; }))
        << "the view was read while another thread held the view-link lock";
    EXPECT_EQ(nullptr, synth.m_pVstView);
    showView(p.view);

    // Editor windows and passing views made and destroyed while another thread keeps asking
    // for the panel's redraws. The redraws it posts wait in the queue until it stops.
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    std::thread hammer([&] {
        while (!stop) {
            askRedraw(p.view);
            ++asked;
        }
    });
    for (int i = 0; i < 100; ++i) {
        auto* wnd = new CVstWnd;
        wnd->m_pSynth = &synth;
        wnd->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 320, 240}, SharedVisibleHostWindow(), 0);
        {
            CSingleLock lock(&ViewLinkLock(), true);
            synth.m_pWnd = wnd;
        }
        ::Sleep(0);
        passing = new CInstCustomView(&synth, nullptr, record, 0, 0, 0, 0);
        showView(passing);
        ::Sleep(0);
        delete passing;
        showView(p.view);
        ::Sleep(0);
        delete wnd;
    }
    stop = true;
    hammer.join();
    PumpMessages();
    EXPECT_GT(asked, 0);
    EXPECT_EQ(nullptr, synth.m_pWnd);
    EXPECT_EQ(p.view, synth.m_pVstView);
    synth.m_pWnd = p.wnd;
}

// An element fed from the audio path asks for its redraw without pause while the window's
// thread takes no messages: one message waits for the window, standing for every area asked
// for since it was posted, so that a click gets through at once and the areas asked for,
// the last one too, are drawn. A window that goes with a request on its way keeps the
// editor's next window from no redraw.
TEST(PanelMode, RedrawsAskedForWithoutPauseOnAnotherThreadWaitAsOneMessage)
{
    GdiplusSession gdiplus;
    Panel p;
    p.Open();
    p.left->m_fill = kGreen;
    p.right->m_fill = kGreen;
    const AfterRedrawFlood after = FloodWithRedraws(p.wnd->m_hWnd, POINT{200, 60}, p.journal, "R mouse 0", [&](int i) {
        if (i + 1 < kRedrawFloodCount)
            p.left->AskRedraw(5.0f, 5.0f, 10.0f, 10.0f);
        else
            p.right->AskRedraw(20.0f, 5.0f, 10.0f, 10.0f);
    });
    EXPECT_TRUE(after.clickPosted);
    EXPECT_TRUE(after.clicked) << "messages taken before the click: " << after.ahead;
    EXPECT_LE(after.ahead, 1) << "messages taken before the click";
    PumpMessages();
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(44, 44), 4)) << std::hex << p.Pixel(44, 44);
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(200, 60), 4)) << "the last area asked for" << std::hex << p.Pixel(200, 60);

    auto askFromAnotherThread = [&] { std::thread([&] { p.right->AskRedraw(20.0f, 5.0f, 10.0f, 10.0f); }).join(); };
    askFromAnotherThread();
    p.wnd->DestroyWindow();
    PumpMessages();
    p.editor->open(SharedVisibleHostWindow());
    RedrawWindow(p.wnd->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    p.right->m_fill = kRed;
    askFromAnotherThread();
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(200, 60), 4)) << "drawn on the window's thread only";
    PumpMessages();
    EXPECT_TRUE(RgbNear(kRed, p.Pixel(200, 60), 4)) << "the next window's redraw" << std::hex << p.Pixel(200, 60);
}

// Two areas apart asked for on another thread before the window's thread takes its
// messages: both are drawn, by one pass of the chain over the area that holds them.
TEST(PanelMode, AreasAskedForTogetherOnAnotherThreadAreDrawnInOnePass)
{
    GdiplusSession gdiplus;
    Panel p;
    p.Open();
    p.left->m_fill = kGreen;
    p.right->m_fill = kGreen;
    const int drawsBefore = p.left->m_draws;
    std::thread([&] {
        p.left->AskRedraw(5.0f, 5.0f, 10.0f, 10.0f);
        p.right->AskRedraw(20.0f, 5.0f, 10.0f, 10.0f);
    }).join();
    EXPECT_TRUE(RgbNear(kRed, p.Pixel(44, 44), 4)) << "nothing drawn before the window's thread runs";
    PumpMessages();
    EXPECT_EQ(drawsBefore + 1, p.left->m_draws) << "passes of the chain";
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(44, 44), 4)) << "the first area" << std::hex << p.Pixel(44, 44);
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(200, 60), 4)) << "the second area" << std::hex << p.Pixel(200, 60);
}

// A redraw asked for on the window's own thread is drawn at once and leaves nothing posted.
TEST(PanelMode, ARedrawOnTheWindowsThreadLeavesNothingPosted)
{
    GdiplusSession gdiplus;
    Panel p;
    p.Open();
    p.right->m_fill = kGreen;
    const int drawsBefore = p.right->m_draws;
    p.right->AskRedraw(20.0f, 5.0f, 10.0f, 10.0f);
    EXPECT_EQ(drawsBefore + 1, p.right->m_draws);
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(200, 60), 4)) << std::hex << p.Pixel(200, 60);
    PumpMessages();
    EXPECT_EQ(drawsBefore + 1, p.right->m_draws) << "no second pass from a posted message";
}

// An element that, while the posted redraw draws it, has another thread ask for a new
// area (and waits a while for it): the new area is drawn by a later message, not lost.
class CAskingElement : public CRecordingElement {
public:
    using CRecordingElement::CRecordingElement;
    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override
    {
        CRecordingElement::VDraw(originX, originY, parent, g, scale);
        if (!m_onDraw)
            return;
        auto ask = std::move(m_onDraw);
        m_onDraw = nullptr;
        m_asker = std::thread([this, ask] {
            ask();
            m_asked = true;
        });
        for (int i = 0; i < 50 && !m_asked; ++i)
            ::Sleep(2);
    }
    std::function<void()> m_onDraw;
    std::thread m_asker;
    std::atomic<bool> m_asked{false};
};

// A storm of redraws asked for on another thread while the window's thread draws leaves
// that thread pauses in which its queue is empty: a loop that takes the messages until none
// is left returns, and the last area asked for is drawn.
TEST(PanelMode, RedrawsAskedForWithoutEndLeaveTheWindowsThreadPausesAndTheLastAreaIsDrawn)
{
    GdiplusSession gdiplus;
    Panel p;
    p.Open();
    Watchdog watchdog(60000, "taking the window's messages during a storm of redraws");
    std::atomic<bool> asking{true};
    std::thread storm([&] {
        for (int i = 0; asking; ++i) {
            p.right->m_fill = i % 2 ? kGreen : kRed;
            p.right->AskRedraw(20.0f, 5.0f, 10.0f, 10.0f);
        }
        p.right->m_fill = kGreen;
        p.right->AskRedraw(20.0f, 5.0f, 10.0f, 10.0f);
    });
    int returned = 0;
    for (int i = 0; i < 20; ++i) {
        PumpMessages();
        ++returned;
        ::Sleep(1);
    }
    asking = false;
    storm.join();
    EXPECT_EQ(20, returned);
    for (int i = 0; i < 100 && !RgbNear(kGreen, p.Pixel(200, 60), 4); ++i) {
        ::Sleep(2);
        PumpMessages();
    }
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(200, 60), 4)) << std::hex << p.Pixel(200, 60);
}

TEST(PanelMode, AnAreaAskedForWhileTheMergedRedrawDrawsIsDrawnAfter)
{
    GdiplusSession gdiplus;
    Panel p;
    SchematicBuilder& b = p.rig.Builder();
    auto* asking = b.Add<CAskingElement>(b.Root(), b.Record("Element", {"modviewInput"}, {"modviewOutput"}));
    asking->m_label = "A";
    asking->m_pJournal = &p.journal;
    b.Link(p.right, 0, asking, 0);
    p.Open();
    p.left->m_fill = kGreen;
    asking->m_onDraw = [&] {
        p.right->m_fill = kGreen;
        p.right->AskRedraw(20.0f, 5.0f, 10.0f, 10.0f);
    };
    std::thread([&] { p.left->AskRedraw(5.0f, 5.0f, 10.0f, 10.0f); }).join();
    PumpMessages();
    if (asking->m_asker.joinable())
        asking->m_asker.join();
    EXPECT_TRUE(asking->m_asked);
    // Asked for while the window's thread drew: drawn after the pause that leaves the
    // thread's other messages their turn.
    for (int i = 0; i < 100 && !RgbNear(kGreen, p.Pixel(200, 60), 4); ++i) {
        ::Sleep(2);
        PumpMessages();
    }
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(44, 44), 4)) << "the first area" << std::hex << p.Pixel(44, 44);
    EXPECT_TRUE(RgbNear(kGreen, p.Pixel(200, 60), 4)) << "the area asked for while drawing" << std::hex
                                                       << p.Pixel(200, 60);
}

TEST(PanelMode, RedrawsWithoutALiveWindowOrAPanelDoNothing)
{
    GdiplusSession gdiplus;
    Panel p;
    CVstWnd* wnd = p.Open();
    const int draws = p.left->m_draws;
    wnd->RedrawPanelRegion(nullptr);
    // A region far beyond the window, or an infinite one, gives no bitmap beyond it.
    p.right->AskRedraw(1000.0f, 1000.0f, 5.0f, 5.0f);
    Gdiplus::Region infinite;
    wnd->RedrawPanelRegion(&infinite);
    EXPECT_EQ(draws + 1, p.left->m_draws);
    wnd->DestroyWindow();
    p.right->AskRedraw(20.0f, 5.0f, 10.0f, 10.0f);
    wnd->RedrawPanelRect(0, 0, 10, 10);
    EXPECT_EQ(draws + 1, p.left->m_draws);
}

// A line with a zero side moved on the panel: the redraw of its old and new area erases
// the old place and draws the new one, and leaves the banner alone.
TEST(PanelMode, AMovedLineOfWidthOrHeightZeroIsErasedAndDrawnAgain)
{
    GdiplusSession gdiplus;
    const struct {
        const char* name;
        float from[4];  // the line's area, grid units
        float to[4];
        float turn;     // degrees about (20, 20), 0 for no rotation above the line
        POINT oldPixel, newPixel;
        float shift[2]; // a transpose's offset above the line, (0, 0) for none
    } rows[] = {
        {"vertical", {8, 16, 0, 12}, {30, 16, 0, 12}, 0.0f, {64, 176}, {240, 176}},
        {"horizontal", {2, 17, 12, 0}, {2, 26, 12, 0}, 0.0f, {64, 136}, {64, 208}},
        // A quarter turn shows the vertical line lying, moved down as it moves right.
        {"vertical, turned", {20, 16, 0, 8}, {26, 16, 0, 8}, 90.0f, {160, 160}, {160, 208}},
        {"vertical, transposed", {8, 16, 0, 12}, {30, 16, 0, 12}, 0.0f, {80, 184}, {256, 184}, {2, 1}},
        {"horizontal, transposed", {2, 17, 12, 0}, {2, 26, 12, 0}, 0.0f, {80, 144}, {80, 216}, {2, 1}},
    };
    for (const auto& row : rows) {
        Panel p;
        SchematicBuilder& b = p.rig.Builder();
        CInst* above = p.right;
        if (row.turn != 0.0f) {
            auto* rotate = b.Add<CInstDrawRotate>(
                b.Root(), b.Record("Rot", {"modviewInput", "floatInput", "floatInput", "floatInput", "floatInput"},
                                   {"modviewOutput"}));
            const float values[3] = {20.0f, 20.0f, row.turn};
            for (int i = 0; i < 3; ++i) {
                auto* value = b.Add<CRecordingInst>(b.Root(), b.Record("Value", {}, {"floatOutput"}));
                value->m_floatAnswer = values[i];
                b.Link(value, 0, rotate, 1 + i);
            }
            b.Link(above, 0, rotate, 0);
            above = rotate;
        }
        if (row.shift[0] != 0.0f || row.shift[1] != 0.0f) {
            auto* transpose = b.Add<CInstDrawTranspose>(
                b.Root(), b.Record("Trans", {"modviewInput", "floatInput", "floatInput"}, {"modviewOutput"}));
            for (int i = 0; i < 2; ++i) {
                auto* value = b.Add<CRecordingInst>(b.Root(), b.Record("Value", {}, {"floatOutput"}));
                value->m_floatAnswer = row.shift[i];
                b.Link(value, 0, transpose, 1 + i);
            }
            b.Link(above, 0, transpose, 0);
            above = transpose;
        }
        auto* line = b.Add<CInstDrawLine>(
            b.Root(), b.Record("Line", {"modviewInput", "areaInput", "penInput"}, {"modviewOutput"}));
        auto* area = b.Add<CRecordingInst>(b.Root(), b.Record("Area", {}, {"areaOutput"}));
        std::copy(row.from, row.from + 4, area->m_area);
        b.Link(area, 0, line, 1);
        b.Link(above, 0, line, 0);
        p.Open();
        const DWORD banner = p.Pixel(1, 1);
        ASSERT_TRUE(RgbNear(0xFF808080, banner, 4)) << row.name << std::hex << " " << banner;
        ASSERT_TRUE(RgbNear(0xFFFFFFFF, p.Pixel(row.oldPixel.x, row.oldPixel.y), 40)) << row.name;
        ASSERT_TRUE(RgbNear(0xFF000000, p.Pixel(row.newPixel.x, row.newPixel.y), 4)) << row.name;

        std::copy(row.to, row.to + 4, area->m_area);
        line->TriggerId(area, 1, 1);
        EXPECT_TRUE(RgbNear(0xFF000000, p.Pixel(row.oldPixel.x, row.oldPixel.y), 4))
            << row.name << ": the old place is erased" << std::hex << " " << p.Pixel(row.oldPixel.x, row.oldPixel.y);
        EXPECT_TRUE(RgbNear(0xFFFFFFFF, p.Pixel(row.newPixel.x, row.newPixel.y), 40))
            << row.name << ": the new place is drawn" << std::hex << " " << p.Pixel(row.newPixel.x, row.newPixel.y);
        EXPECT_EQ(banner, p.Pixel(1, 1)) << row.name << ": the banner is untouched";
    }
}

// Mouse messages reach both elements in link order with the pointer in pixels and grid
// units; a button-up or move while a component holds the mouse is the end or a move.
TEST(PanelMode, MouseMessagesGoDownTheChainWithTheCodesOfACapture)
{
    GdiplusSession gdiplus;
    Panel p;
    CVstWnd* wnd = p.Open();
    ASSERT_EQ(8, wnd->m_zoom);
    CRecordingInst holder(&p.rig.Synth(), p.rig.Builder().Root(), nullptr, 0, 0, 0, 0);
    struct Row {
        UINT message;
        bool captured;
        int code;
    };
    const Row rows[] = {
        {WM_LBUTTONDOWN, false, 0}, {WM_LBUTTONUP, false, 1}, {WM_LBUTTONUP, true, 2},
        {WM_MOUSEMOVE, false, 3},   {WM_MOUSEMOVE, true, 4},
    };
    for (const Row& row : rows) {
        p.journal.clear();
        wnd->m_pCapture = row.captured ? &holder : nullptr;
        wnd->m_bHoverHandled = 1;
        wnd->SendMessage(row.message, 0, MAKELPARAM(20, 30));
        const std::string tail = " mouse " + std::to_string(row.code) + " (20;30) 2.5625,3.8125";
        EXPECT_EQ((ChainJournal{"L" + tail, "R" + tail}), p.journal) << row.message << " " << row.captured;
        if (row.message == WM_MOUSEMOVE)
            EXPECT_EQ(0, wnd->m_bHoverHandled) << "cleared before the move goes down";
    }
    wnd->m_pCapture = nullptr;
    // A hover that no component took shows the plain arrow.
    SetCursor(nullptr);
    wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(CursorForId(IDC_CURSOR_ARROW), GetCursor());

    // Without a zoom there is no grid position: nothing goes down.
    wnd->m_zoom = 0;
    p.journal.clear();
    wnd->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(20, 30));
    EXPECT_TRUE(p.journal.empty());
}

}
