// Real drawing elements on the editor window's front panel: a fill, and a rounded
// rectangle moved by a transform, painted on screen; button-downs of the mouse at window
// pixels reach a button component through the rectangle's hit test only strictly inside
// the rectangle where it is shown.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>
#include "frontpanel/InstColour.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstDrawFRRect.h"
#include "frontpanel/InstDrawFill.h"
#include "frontpanel/InstDrawTranspose.h"
#include "frontpanel/InstMLDown.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/StreamFixtures.h"

namespace {

CInstColour* AddColour(SchematicBuilder& b, CInst* to, int input, int a, int r, int g, int bl)
{
    auto* colour = b.Add<CInstColour>(b.Root(), TableRecord(CInstColour::kTypeId));
    const int channels[] = {a, r, g, bl};
    for (int i = 0; i < 4; ++i) {
        auto* source = b.Add<CRecordingInst>(b.Root(), b.Record("Int", {}, {"intOutput"}));
        source->m_intAnswer = channels[i];
        b.Link(source, 0, colour, i);
    }
    b.Link(colour, 0, to, input);
    return colour;
}

// VSTView (40 x 30 at GridS 10) -> Fill (grey); VSTView -> Transpose (2, 1) -> FRRect
// (2, 2, 4, 4), red, whose mouse output feeds MLDown -> probe.
struct ElementPanel {
    ElementPanel()
    {
        SchematicBuilder& b = rig.Builder();
        view = AddPanelView(b, 40.0f, 30.0f, 10);

        auto* fill = b.Add<CInstDrawFill>(b.Root(), TableRecord(CInstDrawFill::kTypeId));
        AddColour(b, fill, 1, 255, 0x30, 0x30, 0x30);
        auto* transpose = b.Add<CInstDrawTranspose>(b.Root(), ToolboxRecord("DrawTranspose"));
        auto* offset = b.Add<CRecordingInst>(b.Root(), b.Record("Offset", {}, {"floatOutput", "floatOutput"}));
        offset->m_floatAnswer = 2.0f;
        b.Link(offset, 0, transpose, 1);
        yOffset = b.Add<CRecordingInst>(b.Root(), b.Record("OffsetY", {}, {"floatOutput"}));
        yOffset->m_floatAnswer = 1.0f;
        b.Link(yOffset, 0, transpose, 2);
        transposer = transpose;
        rect = b.Add<CInstDrawFRRect>(b.Root(), TableRecord(CInstDrawFRRect::kTypeId));
        auto* area = b.Add<CRecordingInst>(b.Root(), b.Record("Area", {}, {"areaOutput"}));
        const float a[4] = {2.0f, 2.0f, 4.0f, 4.0f};
        std::copy(a, a + 4, area->m_area);
        b.Link(area, 0, rect, 1);
        AddColour(b, rect, 2, 255, 0xE0, 0x20, 0x20);
        auto* down = b.Add<CInstMLDown>(b.Root(), TableRecord(CInstMLDown::kTypeId));
        probe = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {"mouseeventInput"}, {}));
        b.Link(view, 0, fill, 0);
        b.Link(view, 0, transpose, 0);
        b.Link(transpose, 0, rect, 0);
        b.Link(rect, 1, down, 0);
        b.Link(down, 0, probe, 0);
    }
    CVstWnd* Open() { return wnd = OpenOnScreen(rig); }
    DWORD Pixel(int x, int y) { return ShownPixel(wnd, x, y); }

    GdiplusSession gdiplus;
    EditorRig rig;
    CInstCustomView* view;
    CInstDrawFRRect* rect;
    CInstDrawTranspose* transposer;
    CRecordingInst* yOffset;
    CRecordingInst* probe;
    CVstWnd* wnd = nullptr;
};

constexpr DWORD kScreenRed = 0xFFE02020;
constexpr DWORD kScreenGrey = 0xFF303030;

TEST(PanelElementsWindow, TheFillAndTheMovedRectangleShowOnTheWindow)
{
    ElementPanel p;
    p.Open();
    ASSERT_EQ(10, p.wnd->m_zoom);
    struct Probe {
        int x, y;
        DWORD colour;
    };
    // The rectangle at (40, 30) to (80, 70): its area moved by (2, 1) grid units.
    const Probe probes[] = {{60, 50, kScreenRed}, {45, 50, kScreenRed}, {75, 50, kScreenRed}, {60, 35, kScreenRed},
                            {60, 65, kScreenRed}, {36, 50, kScreenGrey}, {84, 50, kScreenGrey},
                            {60, 26, kScreenGrey}, {60, 74, kScreenGrey}, {300, 200, kScreenGrey}};
    for (const Probe& probe : probes)
        EXPECT_TRUE(RgbNear(kScreenRed == probe.colour ? kScreenRed : kScreenGrey, p.Pixel(probe.x, probe.y), 24))
            << probe.x << "," << probe.y << ": " << std::hex << p.Pixel(probe.x, probe.y);
}

// A button-down at a window pixel and whether it reaches the button component. The window
// takes the pixel's centre, (x + 0.5) / zoom, as the grid point: pixel 40 lies inside the
// edge at 4.0 grid units, pixel 39 outside it.
struct Click {
    int x, y;
    bool reaches;
};

TEST(PanelElementsWindow, AButtonDownReachesTheButtonOnlyStrictlyInsideTheShownRectangle)
{
    const Click clicks[] = {
        {60, 50, true},  {40, 30, true},  {79, 69, true},  {40, 50, true},  {60, 30, true},
        {39, 50, false}, {80, 50, false}, {60, 29, false}, {60, 70, false}, {25, 25, false},
        {85, 75, false}, {30, 50, false},
    };
    ElementPanel p;
    CVstWnd* wnd = p.Open();
    for (const Click& click : clicks) {
        p.probe->Clear();
        wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
        wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y));
        PumpMessages();
        const bool reached = !p.probe->m_calls.empty();
        EXPECT_EQ(click.reaches, reached) << click.x << "," << click.y << " " << p.probe->Last();
        if (reached) {
            ASSERT_EQ(1u, p.probe->m_calls.size()) << "the button-down only";
            EXPECT_NE(std::string::npos,
                      p.probe->m_calls[0].find(",0,(" + std::to_string(click.x) + ";" + std::to_string(click.y) + "),"))
                << p.probe->m_calls[0];
        }
    }
    // Moved further down, the rectangle is hit at its new place.
    p.yOffset->m_floatAnswer = 3.0f;
    p.probe->Clear();
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 85));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 85));
    EXPECT_EQ(1u, p.probe->m_calls.size());
}

// A new offset redraws the squares at the old and the new offset at once: the rectangle
// shows at its new place and its old place is filled again, with no full paint.
TEST(PanelElementsWindow, ANewOffsetRedrawsTheOldAndTheNewPlaceAtOnce)
{
    ElementPanel p;
    CVstWnd* wnd = p.Open();
    ASSERT_TRUE(RgbNear(kScreenRed, p.Pixel(60, 40), 24));
    p.yOffset->m_floatAnswer = 3.0f;
    p.transposer->TriggerId(p.yOffset, 1, 2);
    GdiFlush();
    // Nothing is waiting to be painted: the redraw drew at once.
    RECT pending;
    EXPECT_FALSE(GetUpdateRect(wnd->m_hWnd, &pending, FALSE));
    struct Probe {
        int x, y;
        DWORD colour;
    };
    // Now at (40, 50) to (80, 90).
    const Probe probes[] = {{60, 40, kScreenGrey}, {60, 80, kScreenRed}, {45, 55, kScreenRed}, {60, 95, kScreenGrey}};
    for (const Probe& probe : probes)
        EXPECT_TRUE(RgbNear(probe.colour, p.Pixel(probe.x, probe.y), 24))
            << probe.x << "," << probe.y << ": " << std::hex << p.Pixel(probe.x, probe.y);
}

}  // namespace
