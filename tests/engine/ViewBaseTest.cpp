// The view base: its starting state, the off-screen cache it builds and drops, and its own
// paint, size and destroy handlers on a real window.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "engine/ViewBase.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/HostWindows.h"

namespace {

// The alpha byte is 0xFF, so filling a 32-bit ARGB picture stores this exact value and a pixel
// read back can be compared for equality. The three colour channels differ, so swapped channels
// would show.
constexpr Gdiplus::ARGB kViewColor = 0xFFC03020;

// A view that fills what it is given with one colour and remembers the sizes it drew.
class FillingView : public CViewBase {
public:
    void Draw(Gdiplus::Graphics* graphics, int width, int height) override
    {
        // The tests read this count to tell a fresh draw from a mere copy of the cached picture.
        ++m_draws;
        m_width = width;
        m_height = height;
        Gdiplus::SolidBrush brush{Gdiplus::Color(kViewColor)};
        graphics->FillRectangle(&brush, 0, 0, width, height);
    }
    int m_draws = 0;
    int m_width = 0;
    int m_height = 0;
};

TEST(ViewBase, StartsWithItsNamesAndNoPicture)
{
    CViewBase view;
    EXPECT_EQ("CViewBase", std::string(view.GetClassName()));
    EXPECT_EQ("base", std::string(view.m_viewName));
    EXPECT_EQ("none", std::string(view.m_viewMode));
    EXPECT_EQ(0, view.m_bHoverHandled);
    EXPECT_EQ(0, view.m_bClickHandled);
    EXPECT_EQ(nullptr, view.m_pCapture);
    EXPECT_EQ(nullptr, view.m_pCachedBitmap);
    EXPECT_EQ(nullptr, view.m_pOffscreenBitmap);
    EXPECT_EQ(nullptr, view.m_pOffscreenGraphics);
    EXPECT_EQ(0.0f, view.m_mouseOffset.x);
    EXPECT_EQ(0.0f, view.m_mouseOffset.y);
}

TEST(ViewBase, BuildCacheDrawsTheViewIntoAPictureWithAMarginAndDropCacheFreesIt)
{
    // Declared before the view and the canvas, so it is destroyed after them and GDI+ objects they
    // still hold can be released while the session exists.
    GdiplusSession gdiplus;
    FillingView view;
    TestCanvas target(10, 10);
    view.BuildCache(60, 30, target.Graphics());
    EXPECT_EQ(1, view.m_draws);
    EXPECT_EQ(60, view.m_width);
    EXPECT_EQ(30, view.m_height);
    ASSERT_NE(nullptr, view.m_pOffscreenBitmap);
    // The picture is 40 pixels larger than the view on each axis, 60 x 30 becoming 100 x 70, while
    // Draw is still told the plain view size.
    EXPECT_EQ(100u, view.m_pOffscreenBitmap->GetWidth());
    EXPECT_EQ(70u, view.m_pOffscreenBitmap->GetHeight());
    EXPECT_EQ(PixelFormat32bppARGB, view.m_pOffscreenBitmap->GetPixelFormat());
    ASSERT_NE(nullptr, view.m_pOffscreenGraphics);
    EXPECT_EQ(Gdiplus::SmoothingModeHighQuality, view.m_pOffscreenGraphics->GetSmoothingMode());
    EXPECT_EQ(Gdiplus::TextRenderingHintAntiAlias, view.m_pOffscreenGraphics->GetTextRenderingHint());
    ASSERT_NE(nullptr, view.m_pCachedBitmap);
    Gdiplus::Color pixel;
    // The fill starts at Draw's origin, so colour at (5, 5) shows that the margin is not a
    // 20-pixel border shifting the view inwards.
    view.m_pOffscreenBitmap->GetPixel(5, 5, &pixel);
    EXPECT_EQ(kViewColor, pixel.GetValue());
    EXPECT_EQ(Gdiplus::Ok, target.Graphics()->DrawCachedBitmap(view.m_pCachedBitmap, 0, 0));
    EXPECT_TRUE(PixelNear(target, 3, 3, kViewColor, 2));

    view.DropCache();
    EXPECT_EQ(nullptr, view.m_pCachedBitmap);
    EXPECT_EQ(nullptr, view.m_pOffscreenBitmap);
    EXPECT_EQ(nullptr, view.m_pOffscreenGraphics);
    // A second drop finds only null pointers and has to pass without freeing anything twice.
    view.DropCache();
}

TEST(ViewBase, ItsWindowStoresTheClientSizePaintsFromTheCacheAndFreesItWhenDestroyed)
{
    GdiplusSession gdiplus;
    FillingView view;
    ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 40}, SharedVisibleHostWindow(), 0));
    EXPECT_EQ(50, view.m_clientRect.right);
    EXPECT_EQ(40, view.m_clientRect.bottom);

    TestCanvas target(4, 4);
    view.BuildCache(10, 10, target.Graphics());
    // MoveWindow sends the size message before it returns, so the new rectangle and the dropped
    // picture can be checked at once.
    view.MoveWindow(0, 0, 70, 45);
    EXPECT_EQ(70, view.m_clientRect.right);
    EXPECT_EQ(45, view.m_clientRect.bottom);
    EXPECT_EQ(nullptr, view.m_pOffscreenBitmap) << "a new size drops the picture";

    // BuildCache above already drew once, and creating or moving a visible window may have painted
    // too, so the count restarts here.
    view.m_draws = 0;
    RedrawWindow(view.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    // GDI may batch drawing calls per thread; flushing completes them before pixels are read from
    // the window.
    GdiFlush();
    EXPECT_EQ(1, view.m_draws);
    EXPECT_EQ(70, view.m_width);
    EXPECT_EQ(45, view.m_height);
    EXPECT_NE(nullptr, view.m_pOffscreenBitmap);
    EXPECT_TRUE(RgbNear(kViewColor, WindowPixel(view.m_hWnd, 35, 20), 3)) << std::hex << WindowPixel(view.m_hWnd, 35, 20);
    // (69, 44) is the last pixel of a 70 x 45 client area, so the picture must reach both far
    // edges.
    EXPECT_TRUE(RgbNear(kViewColor, WindowPixel(view.m_hWnd, 69, 44), 3));

    // Every paint draws anew.
    RedrawWindow(view.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(2, view.m_draws);

    view.DestroyWindow();
    EXPECT_EQ(nullptr, view.m_pOffscreenBitmap);
    EXPECT_EQ(nullptr, view.m_pCachedBitmap);
    EXPECT_EQ(nullptr, view.m_pOffscreenGraphics);
}

TEST(ViewBase, AnEmptyClientAreaPaintsNothing)
{
    GdiplusSession gdiplus;
    FillingView view;
    // Only the width is 0 while the height is 30: one empty side is enough to suppress both the
    // draw and the picture.
    ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 30}, SharedVisibleHostWindow(), 0));
    RedrawWindow(view.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(0, view.m_draws);
    EXPECT_EQ(nullptr, view.m_pOffscreenBitmap);
}

}
