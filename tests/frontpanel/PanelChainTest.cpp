// What the heads of panels share: the pixel rectangle of a partial redraw, its cut to the
// client area, and the rectangle's trip through a posted message.
#include <gtest/gtest.h>
#include "frontpanel/PanelChain.h"
#include "tests/support/GdiplusSession.h"

namespace {

TEST(PanelChain, ARedrawRegionBecomesItsBoundsTimesTheZoomWithMargins)
{
    GdiplusSession gdiplus;
    struct Row {
        Gdiplus::RectF region;
        int zoom;
        PanelRect rect;
    };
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
    EXPECT_FALSE(PanelRedrawRect(nullptr, 8, &untouched));
}

TEST(PanelChain, ARedrawIsCutToWhatCanShowInTheClientArea)
{
    struct Row {
        PanelRect rect;
        PanelRect cut;
    };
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

TEST(PanelChain, APostedRectangleKeepsItsSigns)
{
    const PanelRect rect = {-1, -2, 300, 32767};
    const WPARAM w = MAKEWPARAM(WORD(SHORT(rect.x)), WORD(SHORT(rect.y)));
    const LPARAM l = MAKELPARAM(WORD(SHORT(rect.width)), WORD(SHORT(rect.height)));
    const PanelRect back = PostedPanelRect(w, l);
    EXPECT_EQ(-1, back.x);
    EXPECT_EQ(-2, back.y);
    EXPECT_EQ(300, back.width);
    EXPECT_EQ(32767, back.height);
}

}
