// What the heads of panels share: the pixel rectangle of a partial redraw, its cut to the
// client area, and the rectangles that wait for a view's thread behind one posted message.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include "engine/ViewBase.h"
#include "frontpanel/PanelChain.h"
#include "frontpanel/RedrawRegion.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/HostWindows.h"

namespace {

// Each position is multiplied by the zoom and moved back by 2, and each size is multiplied and
// grows by 5. For x 1 and width 2 at zoom 8 that gives 8 - 2 = 6 and 16 + 5 = 21.
TEST(PanelChain, ARedrawRegionBecomesItsBoundsTimesTheZoomWithMargins)
{
    GdiplusSession gdiplus;
    struct Row {
        Gdiplus::RectF region;
        int zoom;
        PanelRect rect;
    };
    // Truncation comes after the margin is applied: 2.35 * 10 - 2 = 21.5 becomes 21, and a width
    // of 0.4 at zoom 1 gives 5.4, stored as 5. A zero width or height still leaves a strip 5
    // pixels wide, so thin lines are redrawn.
    const Row rows[] = {
        {{1.0f, 1.0f, 2.0f, 2.0f}, 8, {6, 6, 21, 21}},
        {{0.0f, 0.0f, 10.0f, 5.0f}, 10, {-2, -2, 105, 55}},
        {{2.35f, 0.5f, 0.1f, 0.1f}, 10, {21, 3, 6, 6}},   // fractions kept, each value truncated
        {{-1.5f, -0.5f, 1.0f, 1.0f}, 4, {-8, -4, 9, 9}},  // toward zero
        {{3.0f, 3.0f, 1.0f, 1.0f}, 0, {-2, -2, 5, 5}},    // no zoom: the margins only
        {{10.0f, 5.0f, 0.0f, 15.0f}, 8, {78, 38, 5, 125}}, // a vertical line
        {{4.5f, 2.0f, 12.0f, 0.0f}, 10, {43, 18, 125, 5}}, // a horizontal line
        {{6.0f, 7.0f, 0.0f, 0.0f}, 8, {46, 54, 5, 5}},     // a point: a rotation of radius 0
        {{6.0f, 7.0f, 0.4f, 0.0f}, 1, {4, 5, 5, 5}},       // text less than a unit wide
    };
    for (const Row& row : rows) {
        Gdiplus::Region region(row.region);
        PanelRect rect;
        ASSERT_TRUE(PanelRedrawRect(&region, row.zoom, &rect));
        EXPECT_EQ(row.rect.x, rect.x) << row.region.X << " at " << row.zoom;
        EXPECT_EQ(row.rect.y, rect.y) << row.region.Y << " at " << row.zoom;
        EXPECT_EQ(row.rect.width, rect.width) << row.region.Width << " at " << row.zoom;
        EXPECT_EQ(row.rect.height, rect.height) << row.region.Height << " at " << row.zoom;
    }
    PanelRect untouched;
    // A null region is answered with false, so a caller must check the result before using the
    // rectangle.
    EXPECT_FALSE(PanelRedrawRect(nullptr, 8, &untouched));
}

// Regions in the forms the chain sends up: from paths, combined, turned and transposed by
// the transforms. An area with a zero side counts by its bounds like any other; a region
// that holds nothing has the bounds (0, 0, 0, 0), which give the margins only.
TEST(PanelChain, ARedrawRectOfEveryRegionFormComesFromItsBounds)
{
    GdiplusSession gdiplus;
    using Make = std::function<std::unique_ptr<Gdiplus::Region>()>;
    // Makes a region from a rectangle. A zero width or height is allowed and stands for a line or
    // a point.
    const auto rect = [](float x, float y, float w, float h) {
        return std::make_unique<Gdiplus::Region>(Gdiplus::RectF(x, y, w, h));
    };
    // Takes ownership of the region and returns a new one, the source being freed on return. A
    // point (x, y) goes to (x * m11 + y * m21 + dx, x * m12 + y * m22 + dy), so 0, 1, -1, 0 maps
    // it to (-y, x). The line at x 4 from y 2 to 8 then runs from x -8 to -2 at y 4, which at zoom
    // 10 gives {-82, 38, 65, 5}.
    const auto turned = [](std::unique_ptr<Gdiplus::Region> region, float m11, float m12, float m21, float m22,
                           float dx, float dy) {
        Gdiplus::Matrix matrix(m11, m12, m21, m22, dx, dy);
        return TransformedRegion(region.get(), &matrix);
    };
    // Regions are stored as makers, so each is built only when its row runs. Joined shapes count
    // by the bounds round both: (1, 1, 2, 2) with the line at x 10 from y 5 to 20 spans 9 by 19,
    // which at zoom 8 gives 77 by 157.
    const struct {
        const char* name;
        Make make;
        int zoom;
        PanelRect rect;
    } rows[] = {
        {"empty", [] { auto r = std::make_unique<Gdiplus::Region>(); r->MakeEmpty(); return r; }, 8, {-2, -2, 5, 5}},
        {"a path of a vertical line",
         [] {
             // The path dies when the lambda returns and the region is used after that, so the
             // region has to hold the shape itself.
             Gdiplus::GraphicsPath path;
             path.AddLine(10.0f, 5.0f, 10.0f, 20.0f);
             return std::make_unique<Gdiplus::Region>(&path);
         },
         8, {78, 38, 5, 125}},
        {"a polygon of a horizontal line",
         [] {
             Gdiplus::GraphicsPath path;
             // The points run along the line and back, which closes a polygon without height. From
             // 4.5 to 16.5 at zoom 10 it is 12 * 10 + 5 = 125 wide and 5 high.
             const Gdiplus::PointF points[] = {{4.5f, 2.0f}, {16.5f, 2.0f}, {16.5f, 2.0f}, {4.5f, 2.0f}};
             path.AddPolygon(points, 4);
             return std::make_unique<Gdiplus::Region>(&path);
         },
         10, {43, 18, 125, 5}},
        {"a rectangle joined with a vertical line",
         [&] { auto r = rect(1, 1, 2, 2); Gdiplus::RectF line(10, 5, 0, 15); r->Union(line); return r; },
         8, {6, 6, 77, 157}},
        {"two vertical lines joined",
         [&] { auto r = rect(2, 3, 0, 4); Gdiplus::RectF line(6, 1, 0, 2); r->Union(line); return r; },
         10, {18, 8, 45, 65}},
        {"an empty region joined with a line",
         [&] {
             auto r = std::make_unique<Gdiplus::Region>();
             // A default GDI+ region is infinite, not empty. Without this call the union would
             // stay infinite instead of taking the line's bounds.
             r->MakeEmpty();
             auto line = rect(10, 5, 0, 15);
             r->Union(line.get());
             return r;
         },
         8, {78, 38, 5, 125}},
        {"two rectangles apart, intersected",
         [&] { auto r = rect(0, 0, 2, 2); Gdiplus::RectF other(5, 5, 2, 2); r->Intersect(other); return r; },
         8, {-2, -2, 5, 5}},
        {"a vertical line turned a quarter", [&] { return turned(rect(4, 2, 0, 6), 0, 1, -1, 0, 0, 0); }, 10,
         {-82, 38, 65, 5}},
        {"a vertical line transposed", [&] { return turned(rect(4, 2, 0, 6), 0, 1, 1, 0, 0, 0); }, 10,
         {18, 38, 65, 5}},
        {"a point turned: a rotation of radius 0", [&] { return turned(rect(6, 7, 0, 0), 0, 1, -1, 0, 0, 0); }, 8,
         {-58, 46, 5, 5}},
        {"a line scaled and moved", [&] { return turned(rect(1, 1, 0, 3), 2, 0, 0, 2, 1, 0); }, 10,
         {28, 18, 5, 65}},
        {"a rectangle turned a quarter", [&] { return turned(rect(1, 1, 2, 3), 0, 1, -1, 0, 0, 0); }, 8,
         {-34, 6, 29, 21}},
        {"an empty region turned",
         [&] {
             auto r = std::make_unique<Gdiplus::Region>();
             r->MakeEmpty();
             // The move by (3, 3) must not show: an empty region keeps the bounds (0, 0, 0, 0), so
             // x is -2 and not 3 * 8 - 2 = 22.
             return turned(std::move(r), 0, 1, -1, 0, 3, 3);
         },
         8, {-2, -2, 5, 5}},
        {"a line turned, then joined with a rectangle",
         [&] {
             // The transposed line runs from x 2 to 8 at y 4. Joined with the unit box at (1, 1)
             // it spans x 1 to 8 and y 1 to 4, which gives 75 by 35 at zoom 10.
             auto r = turned(rect(4, 2, 0, 6), 0, 1, 1, 0, 0, 0);
             Gdiplus::RectF box(1, 1, 1, 1);
             r->Union(box);
             return r;
         },
         10, {8, 8, 75, 35}},
        {"a rectangle intersected with a line inside it",
         [&] { auto r = rect(0, 0, 10, 10); Gdiplus::RectF line(5, 2, 0, 4); r->Intersect(line); return r; },
         10, {48, 18, 5, 45}},
        {"a rectangle with a line excluded",
         [&] { auto r = rect(0, 0, 10, 10); Gdiplus::RectF line(5, 2, 0, 4); r->Exclude(line); return r; },
         10, {-2, -2, 105, 105}},
        {"a line xor a rectangle",
         [&] { auto r = rect(20, 2, 0, 4); Gdiplus::RectF box(0, 0, 10, 10); r->Xor(box); return r; },
         10, {-2, -2, 205, 105}},
    };
    for (const auto& row : rows) {
        std::unique_ptr<Gdiplus::Region> region = row.make();
        ASSERT_NE(nullptr, region) << row.name;
        PanelRect got;
        ASSERT_TRUE(PanelRedrawRect(region.get(), row.zoom, &got)) << row.name;
        EXPECT_EQ(row.rect.x, got.x) << row.name;
        EXPECT_EQ(row.rect.y, got.y) << row.name;
        EXPECT_EQ(row.rect.width, got.width) << row.name;
        EXPECT_EQ(row.rect.height, got.height) << row.name;
    }
}

// For a client area of 600 by 400 the cut keeps what lies between -1 and 601 across and between -1
// and 401 down. A rectangle from 590 to 630 is left with 601 - 590 = 11 pixels.
TEST(PanelChain, ARedrawIsCutToWhatCanShowInTheClientArea)
{
    struct Row {
        PanelRect rect;
        PanelRect cut;
    };
    // Moving the left edge from -2 to -1 also takes one from the width, so the right edge stays at
    // 103. A rectangle wholly outside becomes all zeros and not one of negative size. The last row
    // checks that very large sizes are cut to the full range, 602 by 402.
    const Row rows[] = {
        {{6, 6, 21, 21}, {6, 6, 21, 21}},
        {{-2, -2, 105, 55}, {-1, -1, 104, 54}},     // the clip leaves out the first pixel
        {{590, 390, 40, 40}, {590, 390, 11, 11}},   // up to one pixel past the client area
        {{700, 10, 5, 5}, {0, 0, 0, 0}},            // nothing shows
        {{-4194304, -4194304, 2147483647, 2147483647}, {-1, -1, 602, 402}},
    };
    for (const Row& row : rows) {
        const PanelRect cut = ClipToClient(row.rect, 600, 400);
        EXPECT_EQ(row.cut.x, cut.x) << row.rect.x;
        EXPECT_EQ(row.cut.y, cut.y) << row.rect.y;
        EXPECT_EQ(row.cut.width, cut.width) << row.rect.width;
        EXPECT_EQ(row.cut.height, cut.height) << row.rect.height;
    }
}

// Rectangles posted from another thread before the view's thread takes its messages wait
// behind one message, as the one rectangle round them all, signs kept; once taken, nothing
// waits.
TEST(PanelChain, RectanglesPostedMeanwhileWaitAsOneRoundThemAll)
{
    // Declared before the view, so the parent window outlives its child.
    HostWindow host;
    CViewBase view;
    // The window is created on the test's own thread, so messages posted to it from the other
    // thread land in the queue read below.
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD, RECT{0, 0, 100, 100}, host.m_hWnd, 0));
    struct Row {
        std::vector<PanelRect> posted;
        PanelRect waiting;
    };
    // In the second row the bottom edge is 20 + 32767 = 32787 and the top is -2, which makes a
    // height of 32789. That is more than a signed 16-bit value holds, so the waiting rectangle
    // must keep wider numbers.
    const Row rows[] = {
        {{{6, 6, 21, 21}}, {6, 6, 21, 21}},
        {{{-1, -2, 300, 40}, {50, 20, 5, 32767}}, {-1, -2, 300, 32789}},
        {{{10, 10, 5, 5}, {0, 0, 2, 2}, {30, 1, 1, 1}, {10, 10, 5, 5}}, {0, 0, 31, 15}},
    };
    for (const Row& row : rows) {
        // Joining the thread at once ensures that all rectangles are posted before the view's
        // thread looks at its queue, which is the case under test.
        std::thread([&] {
            for (const PanelRect& rect : row.posted)
                PostPanelRedraw(&view, rect);
        }).join();
        int messages = 0;
        MSG msg;
        // The filter counts this message alone, and PM_REMOVE takes it off the queue so that the
        // next row starts its count from nothing.
        while (PeekMessageA(&msg, view.m_hWnd, kRedrawPanelRectMessage, kRedrawPanelRectMessage, PM_REMOVE))
            ++messages;
        EXPECT_EQ(1, messages) << row.posted.size();
        PanelRect waiting;
        // Taking returns the combined rectangle and clears it. Left untaken, it would be joined
        // with the rectangles of the next row.
        ASSERT_TRUE(TakePostedPanelRedraw(&view, &waiting));
        EXPECT_EQ(row.waiting.x, waiting.x) << row.posted.size();
        EXPECT_EQ(row.waiting.y, waiting.y) << row.posted.size();
        EXPECT_EQ(row.waiting.width, waiting.width) << row.posted.size();
        EXPECT_EQ(row.waiting.height, waiting.height) << row.posted.size();
        // A second take finds nothing and returns false, which a handler must expect and treat as
        // no work to do.
        EXPECT_FALSE(TakePostedPanelRedraw(&view, &waiting));
    }
}

}
