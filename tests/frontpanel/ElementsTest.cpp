// The drawing elements drawn into a canvas through a pass, with probed pixels: their
// geometry at a scale and origin, their pens, colours and defaults, the clamping of values
// that GDI+ cannot take, the hit test of the rectangles and the largest-area request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include "engine/Drawing.h"
#include "frontpanel/InstBitmap.h"
#include "frontpanel/InstDrawArc.h"
#include "frontpanel/InstDrawBitmap.h"
#include "frontpanel/InstDrawDefText.h"
#include "frontpanel/InstDrawFRRect.h"
#include "frontpanel/InstDrawFill.h"
#include "frontpanel/InstDrawGraph.h"
#include "frontpanel/InstDrawGrid.h"
#include "frontpanel/InstDrawLine.h"
#include "frontpanel/InstDrawRRect.h"
#include "frontpanel/InstDrawText.h"
#include "frontpanel/PlaneBitmap.h"
#include "tests/frontpanel/ElementBench.h"
#include "tests/frontpanel/RecordBytes.h"

namespace {

constexpr Gdiplus::ARGB kBlack = 0xFF000000;
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kRed = 0xFFFF0000;
constexpr Gdiplus::ARGB kGreen = 0xFF00C000;

TEST(DrawArc, WithoutAPenAWhiteQuarterArcTwoPixelsWideFromTheRightEndClockwise)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* arc = bench.Element<CInstDrawArc>(kArcInputs);
    bench.AreaSource(arc, 1, 1.0f, 1.0f, 4.0f, 2.0f);
    bench.FloatSource(arc, 3, 0.0f);
    bench.FloatSource(arc, 4, 90.0f);
    TestCanvas canvas(60, 40, kBlack);
    bench.Draw(arc, canvas, 0, 0, 10);
    // The ellipse in (10, 10, 40, 20): centre (30, 20). The quarter from its right end to
    // its bottom, and nothing of the other three.
    EXPECT_TRUE(InkNear(canvas, 49, 20, kWhite));
    EXPECT_TRUE(InkNear(canvas, 44, 27, kWhite));
    EXPECT_TRUE(InkNear(canvas, 30, 29, kWhite));
    EXPECT_EQ(0, canvas.CountDiffering(0, 0, 60, 17, kBlack)) << "the upper half";
    EXPECT_EQ(0, canvas.CountDiffering(0, 0, 28, 40, kBlack)) << "the left half";
    EXPECT_EQ(1.0f, arc->m_lastArea.x);
    EXPECT_EQ(2.0f, arc->m_lastArea.h);
}

TEST(DrawArc, APenScaledByTheZoomAndTheRectangleTruncated)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* arc = bench.Element<CInstDrawArc>(kArcInputs);
    // At zoom 10 less the origin (3, 3): (9.5 - 3, ...) truncates to the rectangle (6, 6, 25, 25).
    bench.AreaSource(arc, 1, 0.95f, 0.95f, 2.55f, 2.55f);
    bench.FloatSource(arc, 3, 0.0f);
    bench.FloatSource(arc, 4, 360.0f);
    bench.Pen(arc, 2, kRed, 0.3f);  // 3 pixels at zoom 10
    TestCanvas canvas(40, 40, kBlack);
    bench.Draw(arc, canvas, 3, 3, 10);
    // A circle of diameter 25 about (18.5, 18.5).
    EXPECT_TRUE(InkNear(canvas, 31, 18, kRed));
    EXPECT_TRUE(InkNear(canvas, 6, 18, kRed));
    EXPECT_TRUE(InkNear(canvas, 18, 6, kRed));
    EXPECT_TRUE(PixelNear(canvas, 18, 18, kBlack));
    EXPECT_EQ(0, canvas.CountDiffering(33, 0, 7, 40, kBlack));
}

TEST(DrawLine, FromTheTopLeftToTheBottomRightCornerAndTurnedByANegativeWidth)
{
    GdiplusSession gdiplus;
    struct Row {
        float x, w;
        int probeX;  // where the line passes at y = 15
    };
    const Row rows[] = {{1.0f, 4.0f, 20}, {5.0f, -4.0f, 40}};
    for (const Row& row : rows) {
        ElementBench bench;
        auto* line = bench.Element<CInstDrawLine>(kLineInputs);
        bench.AreaSource(line, 1, row.x, 1.0f, row.w, 2.0f);
        TestCanvas canvas(60, 40, kBlack);
        bench.Draw(line, canvas, 0, 0, 10);
        // From (10 or 50, 10) to (50 or 10, 30): white without a pen.
        EXPECT_TRUE(InkNear(canvas, 30, 20, kWhite)) << row.x;
        EXPECT_TRUE(InkNear(canvas, row.probeX, 15, kWhite)) << row.x;
        EXPECT_TRUE(PixelNear(canvas, 60 - row.probeX, 15, kBlack)) << row.x;
    }
}

TEST(DrawLine, APenFromItsProducerAtTheOriginOfThePass)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* line = bench.Element<CInstDrawLine>(kLineInputs);
    bench.AreaSource(line, 1, 2.0f, 3.0f, 4.0f, 0.0f);
    bench.Pen(line, 2, kGreen, 0.5f);
    TestCanvas canvas(40, 20, kBlack);
    // (2, 3) at zoom 8 less (10, 20): a horizontal line at y = 4 from x = 6 to 38, 4 wide.
    bench.Draw(line, canvas, 10, 20, 8);
    EXPECT_TRUE(PixelNear(canvas, 20, 3, kGreen, 24));
    EXPECT_TRUE(PixelNear(canvas, 20, 5, kGreen, 24));
    EXPECT_TRUE(PixelNear(canvas, 20, 8, kBlack));
    EXPECT_TRUE(PixelNear(canvas, 3, 4, kBlack));
}

TEST(DrawFill, FillsThePanelWhateverTheOriginWithTheAssembledColour)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* fill = bench.Element<CInstDrawFill>({"modviewInput", "colorInput"});
    bench.Colour(fill, 1, 255, 0, 0xC0, 0);
    TestCanvas canvas(30, 30, kBlack);
    bench.Draw(fill, canvas, 400, 300, 8);
    EXPECT_EQ(0, canvas.CountDiffering(0, 0, 30, 30, kGreen, 2));

    // Unlinked: fully transparent black leaves the canvas as it was.
    ElementBench plain;
    auto* unlinked = plain.Element<CInstDrawFill>({"modviewInput", "colorInput"});
    TestCanvas white(10, 10, kWhite);
    plain.Draw(unlinked, white, 0, 0, 8);
    EXPECT_EQ(0, white.CountDiffering(0, 0, 10, 10, kWhite, 0));
}

TEST(DrawFRRect, FillsItsAreaWithCornersOfHalfAGridUnit)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* rect = bench.Element<CInstDrawFRRect>(kRectInputs, kRectOutputs);
    bench.AreaSource(rect, 1, 2.0f, 2.0f, 4.0f, 4.0f);
    bench.Colour(rect, 2, 255, 0, 0xC0, 0);
    TestCanvas canvas(80, 80, kBlack);
    bench.Draw(rect, canvas, 0, 0, 10);
    // (20, 20, 40, 40) with corner squares of 10 pixels.
    EXPECT_TRUE(PixelNear(canvas, 40, 40, kGreen));
    EXPECT_TRUE(PixelNear(canvas, 21, 40, kGreen));
    EXPECT_TRUE(PixelNear(canvas, 40, 58, kGreen));
    EXPECT_TRUE(PixelNear(canvas, 20, 20, kBlack)) << "a rounded corner";
    EXPECT_TRUE(PixelNear(canvas, 59, 59, kBlack)) << "a rounded corner";
    EXPECT_TRUE(PixelNear(canvas, 18, 40, kBlack));
    EXPECT_TRUE(PixelNear(canvas, 62, 40, kBlack));
}

TEST(DrawRRect, OutlinesItsAreaWithAPenAndDrawsNothingWithoutOne)
{
    GdiplusSession gdiplus;
    const std::vector<const char*> inputs = {"modviewInput", "areaInput", "penInput"};
    ElementBench bench;
    auto* rect = bench.Element<CInstDrawRRect>(inputs, kRectOutputs);
    bench.AreaSource(rect, 1, 2.0f, 2.0f, 4.0f, 4.0f);
    bench.Pen(rect, 2, kRed, 0.2f);
    TestCanvas canvas(80, 80, kBlack);
    bench.Draw(rect, canvas, 0, 0, 10);
    EXPECT_TRUE(InkNear(canvas, 20, 40, kRed));
    EXPECT_TRUE(InkNear(canvas, 40, 60, kRed));
    EXPECT_TRUE(PixelNear(canvas, 40, 40, kBlack));

    ElementBench bare;
    auto* noPen = bare.Element<CInstDrawRRect>(inputs, kRectOutputs);
    bare.AreaSource(noPen, 1, 2.0f, 2.0f, 4.0f, 4.0f);
    TestCanvas empty(80, 80, kBlack);
    bare.Draw(noPen, empty, 0, 0, 10);
    EXPECT_EQ(0, empty.CountDiffering(0, 0, 80, 80, kBlack, 0));
    EXPECT_EQ(4.0f, noPen->m_lastArea.w) << "the area is read all the same";
}

TEST(DrawGrid, LinesOnThePanelsMultiplesOfTheViewZoomWhateverTheOrigin)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* grid = bench.Element<CInstDrawGrid>({"modviewInput", "penInput"});
    TestCanvas canvas(40, 40, kBlack);
    // Origin (13, 0) at zoom 8: the columns at x = -5, 3, 11, ... and the rows at 0, 8, ...
    bench.Draw(grid, canvas, 13, 0, 8);
    const Gdiplus::ARGB halfWhite = 0xFF808080;
    EXPECT_TRUE(PixelNear(canvas, 3, 5, halfWhite, 12));
    EXPECT_TRUE(PixelNear(canvas, 11, 5, halfWhite, 12));
    EXPECT_TRUE(PixelNear(canvas, 5, 8, halfWhite, 12));
    EXPECT_TRUE(PixelNear(canvas, 5, 5, kBlack));
    EXPECT_TRUE(PixelNear(canvas, 4, 5, kBlack));

    // A pen from its producer instead of the default one.
    auto* penGrid = bench.Element<CInstDrawGrid>({"modviewInput", "penInput"});
    bench.Pen(penGrid, 1, kRed, 0.125f);  // 1 pixel at zoom 8
    TestCanvas red(40, 40, kBlack);
    bench.Draw(penGrid, red, 0, 0, 8);
    EXPECT_TRUE(PixelNear(red, 8, 5, kRed, 12));
    EXPECT_TRUE(PixelNear(red, 5, 16, kRed, 12));
    EXPECT_TRUE(PixelNear(red, 5, 5, kBlack));
}

TEST(DrawGrid, AViewZoomBelowOneDrawsNothing)
{
    GdiplusSession gdiplus;
    for (int zoom : {0, -3}) {
        ElementBench bench;
        auto* grid = bench.Element<CInstDrawGrid>({"modviewInput", "penInput"});
        TestCanvas canvas(20, 20, kBlack);
        bench.View().m_zoom = zoom;
        grid->RedrawAreaRight(&bench.View(), canvas.Graphics(), 5, 5, 20, 20, 8, 0);
        EXPECT_EQ(0, canvas.CountDiffering(0, 0, 20, 20, kBlack, 0)) << zoom;
    }
}

// Areas, origins and zooms with NaN or huge values reach GDI+ clamped: the pass goes on and
// the elements below still draw.
TEST(DrawElements, NaNAndHugeAreasAreClampedAndThePassGoesOn)
{
    GdiplusSession gdiplus;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float x, y, w, h;
    };
    const Row rows[] = {{nan, nan, nan, nan}, {inf, -inf, inf, inf}, {-3e38f, 3e38f, 3e38f, -3e38f},
                        {1.0f, 1.0f, nan, 2.0f}};
    for (const Row& row : rows) {
        ElementBench bench;
        auto* arc = bench.Element<CInstDrawArc>(kArcInputs);
        bench.AreaSource(arc, 1, row.x, row.y, row.w, row.h);
        bench.FloatSource(arc, 4, 270.0f);
        auto* line = bench.Element<CInstDrawLine>(kLineInputs);
        bench.AreaSource(line, 1, row.x, row.y, row.w, row.h);
        auto* rect = bench.Element<CInstDrawFRRect>(kRectInputs, kRectOutputs);
        bench.AreaSource(rect, 1, row.x, row.y, row.w, row.h);
        bench.Colour(rect, 2, 255, 255, 255, 255);
        auto* last = bench.Element<CInstDrawFill>({"modviewInput", "colorInput"});
        bench.Colour(last, 1, 255, 0, 0xC0, 0);
        bench.Builder().Link(arc, 0, line, 0);
        bench.Builder().Link(line, 0, rect, 0);
        bench.Builder().Link(rect, 0, last, 0);
        TestCanvas canvas(20, 20, kBlack);
        bench.Draw(arc, canvas, 0, 0, 10);
        EXPECT_TRUE(PixelNear(canvas, 10, 10, kGreen)) << row.x;
        for (float v : {arc->m_area.x, arc->m_area.y, arc->m_area.w, arc->m_area.h}) {
            EXPECT_FALSE(std::isnan(v));
            EXPECT_LE(std::fabs(v), kGridLimit);
        }
        // The regions of the new area go up clamped as well.
        bench.ClearRequests();
        line->TriggerId(nullptr, 1, 1);
        ASSERT_FALSE(bench.Requests().empty());
        for (const std::string& region : bench.Requests()) {
            EXPECT_EQ(std::string::npos, region.find("nan")) << region;
            EXPECT_EQ(std::string::npos, region.find("inf")) << region;
        }
    }
}

TEST(DrawFRRect, TheHitTestIsStrictAndMovesAndDragEndsAlwaysPass)
{
    GdiplusSession gdiplus;
    struct Row {
        int code;
        float gx, gy;
        bool atMouseOutput;
    };
    const Row rows[] = {
        {0, 2.0f, 3.0f, false},    // on the left edge
        {0, 2.01f, 3.0f, true},
        {0, 6.0f, 3.0f, false},    // on the right edge
        {1, 5.99f, 5.99f, true},
        {1, 3.0f, 6.0f, false},    // on the bottom edge
        {3, 3.0f, 2.5f, true},
        {3, 3.0f, 1.5f, false},
        {4, 100.0f, 100.0f, true}, // moves go on wherever they are
        {2, -5.0f, 100.0f, true},  // as do the ends of drags
        {5, 3.0f, 3.0f, false},    // no such code
    };
    for (const bool rounded : {true, false}) {
        for (const Row& row : rows) {
            ElementBench bench;
            CInstDrawBase* rect =
                rounded ? static_cast<CInstDrawBase*>(bench.Element<CInstDrawFRRect>(kRectInputs, kRectOutputs))
                        : bench.Element<CInstDrawRRect>({"modviewInput", "areaInput", "penInput"}, kRectOutputs);
            bench.AreaSource(rect, 1, 2.0f, 2.0f, 4.0f, 4.0f);
            ChainJournal journal;
            auto* below = bench.Element<CRecordingElement>({"modviewInput"});
            auto* mouse = bench.Element<CRecordingElement>({"modviewInput"});
            below->m_label = "below";
            mouse->m_label = "mouse";
            below->m_pJournal = mouse->m_pJournal = &journal;
            bench.Builder().Link(rect, 0, below, 0);
            bench.Builder().Link(rect, 1, mouse, 0);
            rect->MouseEventRight(&bench.View(), row.code, POINT{1, 2}, row.gx, row.gy, nullptr, 8, 0);
            ASSERT_LE(1u, journal.size());
            EXPECT_EQ(0u, journal[0].rfind("below mouse", 0)) << "output 0 first";
            EXPECT_EQ(row.atMouseOutput ? 2u : 1u, journal.size()) << row.code << " " << row.gx << "," << row.gy;
        }
    }
}

TEST(DrawFRRect, WithoutAnAreaNoPointIsInside)
{
    ElementBench bench;
    auto* rect = bench.Element<CInstDrawFRRect>(kRectInputs, kRectOutputs);
    ChainJournal journal;
    auto* mouse = bench.Element<CRecordingElement>({"modviewInput"});
    mouse->m_pJournal = &journal;
    bench.Builder().Link(rect, 1, mouse, 0);
    rect->MouseEventRight(&bench.View(), 0, POINT{0, 0}, 0.0f, 0.0f, nullptr, 8, 0);
    rect->MouseEventRight(&bench.View(), 0, POINT{0, 0}, -0.5f, 0.5f, nullptr, 8, 0);
    EXPECT_TRUE(journal.empty());
}

// Arc, Line and FRRect grow the box by the area they last read and pass the request on;
// RRect and the whole-panel elements stop it.
TEST(DrawElements, TheLargestAreaGrowsAlongElementsWithAnArea)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* arc = bench.Element<CInstDrawArc>(kArcInputs);
    bench.AreaSource(arc, 1, 1.0f, 1.0f, 2.0f, 2.0f);
    auto* line = bench.Element<CInstDrawLine>(kLineInputs);
    bench.AreaSource(line, 1, 0.0f, 5.0f, 3.0f, 1.0f);
    auto* rect = bench.Element<CInstDrawFRRect>(kRectInputs, kRectOutputs);
    bench.AreaSource(rect, 1, 2.0f, 0.5f, 1.0f, 1.0f);
    auto* fill = bench.Element<CInstDrawFill>({"modviewInput", "colorInput"});
    auto* hidden = bench.Element<CInstDrawLine>(kLineInputs);
    bench.AreaSource(hidden, 1, -50.0f, -50.0f, 200.0f, 200.0f);
    bench.Builder().Link(arc, 0, line, 0);
    bench.Builder().Link(line, 0, rect, 0);
    bench.Builder().Link(rect, 0, fill, 0);
    bench.Builder().Link(fill, 0, hidden, 0);
    TestCanvas canvas(10, 10);
    bench.Draw(arc, canvas, 0, 0, 8);
    float left = 1000.0f, top = 1000.0f, right = -1000.0f, bottom = -1000.0f;
    arc->GetMaxAreaRight(&left, &top, &right, &bottom, 0);
    EXPECT_EQ(0.0f, left);
    EXPECT_EQ(0.5f, top);
    EXPECT_EQ(3.0f, right);
    EXPECT_EQ(6.0f, bottom);
}

}  // namespace

namespace {

const std::vector<const char*> kTextInputs = {"modviewInput", "stringInput", "fontInput",
                                              "areaInput", "colorInput", "stringFormatInput"};

// Pixels brighter than a dark grey in the rectangle.
int Ink(TestCanvas& canvas, int x, int y, int w, int h)
{
    int ink = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            const Gdiplus::ARGB c = canvas.Pixel(px, py);
            ink += ((c >> 16 & 0xFF) > 0x60 || (c >> 8 & 0xFF) > 0x60 || (c & 0xFF) > 0x60);
        }
    return ink;
}

// DrawText with a white colour and the text in the area (1, 1, 8, 3) at zoom 10, that is
// the pixels (10, 10) to (90, 40) of a 100 x 50 canvas.
struct TextBench {
    TextBench(const char* content)
    {
        text = bench.Element<CInstDrawText>(kTextInputs);
        bench.TextSource(text, 1, content);
        bench.AreaSource(text, 3, 1.0f, 1.0f, 8.0f, 3.0f);
        bench.Colour(text, 4, 255, 255, 255, 255);
    }
    void Draw() { bench.Draw(text, canvas, 0, 0, 10); }
    ElementBench bench;
    CInstDrawText* text;
    TestCanvas canvas{100, 50, kBlack};
};

TEST(DrawText, DrawsItsTextInsideItsAreaWithTheFontAndColour)
{
    GdiplusSession gdiplus;
    TextBench t("Hello");
    t.bench.Font(t.text, 2, "", 1.5f, 0);
    t.Draw();
    EXPECT_GT(Ink(t.canvas, 10, 10, 80, 30), 40);
    EXPECT_EQ(0, Ink(t.canvas, 0, 0, 100, 10));
    EXPECT_EQ(0, Ink(t.canvas, 0, 40, 100, 10));
    // Without a format the text is centred: nothing at the area's left and right ends.
    EXPECT_EQ(0, Ink(t.canvas, 10, 10, 15, 30));
    EXPECT_EQ(0, Ink(t.canvas, 75, 10, 15, 30));
}

TEST(DrawText, WithoutAFontNothingIsDrawn)
{
    GdiplusSession gdiplus;
    TextBench bare("Hello");
    bare.Draw();
    EXPECT_EQ(0, Ink(bare.canvas, 0, 0, 100, 50));
}

// A face that no system has: the same text as in the fallback sans-serif family named.
TEST(DrawText, AFaceThatIsNotInstalledDrawsTheTextInTheFallbackFamily)
{
    GdiplusSession gdiplus;
    const Gdiplus::FontFamily* fallback = GetSansSerifFamily();
    ASSERT_NE(nullptr, fallback);
    WCHAR wideName[LF_FACESIZE] = {};
    fallback->GetFamilyName(wideName);
    const CString fallbackName = CString::FromWide(wideName);
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        TextBench missing("Hello");
        CInstFactoryFont* font = missing.bench.Font(missing.text, 2, "No Such Face Anywhere", 1.5f, style);
        missing.Draw();
        TextBench named("Hello");
        named.bench.Font(named.text, 2, fallbackName.GetString(), 1.5f, style);
        named.Draw();
        EXPECT_GT(Ink(missing.canvas, 10, 10, 80, 30), 40);
        EXPECT_TRUE(SamePixels(missing.canvas, named.canvas));
        ASSERT_NE(nullptr, font->m_pFont);
        EXPECT_TRUE(font->m_pFont->IsAvailable());
    }
}

TEST(DrawText, TheFormatPlacesTheTextInItsArea)
{
    GdiplusSession gdiplus;
    struct Row {
        int align, lineAlign;
        int inkX, inkY;  // a 40 x 15 quarter of the area that holds all the ink
    };
    const Row rows[] = {{0, 0, 10, 10}, {2, 0, 50, 10}, {0, 2, 10, 25}, {2, 2, 50, 25}};
    for (const Row& row : rows) {
        TextBench t("ab");
        t.bench.Font(t.text, 2, "Arial", 1.0f, 0);
        t.bench.Format(t.text, 5, 0, row.align, row.lineAlign);
        t.Draw();
        const int total = Ink(t.canvas, 0, 0, 100, 50);
        EXPECT_GT(total, 10) << row.align << "," << row.lineAlign;
        EXPECT_EQ(total, Ink(t.canvas, row.inkX, row.inkY, 40, 15)) << row.align << "," << row.lineAlign;
    }
}

// A character of the upper half of the code page is one wide character: it is drawn, and
// nothing is read beyond the text.
TEST(DrawText, TheLengthIsThatOfTheWideText)
{
    GdiplusSession gdiplus;
    TextBench t("\xC4");
    t.bench.Font(t.text, 2, "Arial", 2.0f, 0);
    t.bench.Format(t.text, 5, 0, 0, 0);
    t.Draw();
    EXPECT_GT(Ink(t.canvas, 10, 10, 20, 30), 10);
    EXPECT_EQ(0, Ink(t.canvas, 35, 0, 65, 50));
}


// The centre of the ink in the canvas; (-1, -1) without any.
Gdiplus::PointF InkCentre(TestCanvas& canvas)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (Ink(canvas, x, y, 1, 1)) {
                sx += x;
                sy += y;
                ++n;
            }
    return n ? Gdiplus::PointF(float(sx / n), float(sy / n)) : Gdiplus::PointF(-1, -1);
}

// Every alignment and line alignment, in the face of the empty name and in a face that no
// system has: the ink sits at the near, middle or far end of the area (10, 10) to (90, 40).
TEST(DrawText, EveryAlignmentInAnyFace)
{
    GdiplusSession gdiplus;
    // Where the ink's centre lies for 0 near, 1 centre, 2 far, 5 centre; "ab" at an em of
    // 10 pixels is about 12 wide and 8 high.
    const float kX[] = {17, 50, 83, -1, -1, 50};
    const float kY[] = {16, 25, 34, -1, -1, 25};
    for (const char* face : {"", "No Such Face Anywhere"})
        for (int align : {0, 1, 2, 5})
            for (int lineAlign : {0, 1, 2, 5}) {
                SCOPED_TRACE(testing::Message() << "'" << face << "' " << align << "," << lineAlign);
                TextBench t("ab");
                t.bench.Font(t.text, 2, face, 1.0f, 0);
                t.bench.Format(t.text, 5, 0, align, lineAlign);
                t.Draw();
                EXPECT_EQ(Ink(t.canvas, 0, 0, 100, 50), Ink(t.canvas, 10, 10, 80, 30)) << "inside the area";
                const Gdiplus::PointF centre = InkCentre(t.canvas);
                EXPECT_NEAR(kX[align], centre.X, 8);
                EXPECT_NEAR(kY[lineAlign], centre.Y, 6);
            }
}

// A text too long for its area is clipped to it, unwrapped (flags 0x1000) or wrapped, in
// the fallback face too. (Wine lays out no line beyond the area even with 0x4000, no
// clipping, so that flag is not probed here.)
TEST(DrawText, TheAreaClipsATextTooLongForIt)
{
    GdiplusSession gdiplus;
    for (const char* face : {"Arial", "No Such Face Anywhere"})
        for (int flags : {0x1000, 0x0000}) {
            SCOPED_TRACE(testing::Message() << face << " flags " << flags);
            TextBench t("WWWW WWWW WWWW WWWW");
            t.bench.Font(t.text, 2, face, 1.6f, 0);
            t.bench.Format(t.text, 5, flags, 0, 0);
            t.Draw();
            EXPECT_GT(Ink(t.canvas, 10, 10, 80, 30), 100);
            // Within a pixel of the area: Wine's clip edge may leave a row of ink.
            EXPECT_EQ(Ink(t.canvas, 0, 0, 100, 50), Ink(t.canvas, 9, 9, 82, 32)) << "nothing outside the area";
        }
}

// A size or zoom of which no font can be made: nothing drawn outside the area, no fault,
// and the next pass with a good size draws again.
TEST(DrawText, ASizeOfNoFontDrawsNothingAndThePassGoesOn)
{
    GdiplusSession gdiplus;
    for (float size : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-9f}) {
        SCOPED_TRACE(size);
        TextBench t("Hello");
        t.bench.Font(t.text, 2, "", size, 0);
        t.Draw();
        EXPECT_EQ(0, Ink(t.canvas, 0, 0, 100, 50) - Ink(t.canvas, 9, 9, 82, 32));
        TextBench after("Hello");
        after.bench.Font(after.text, 2, "", 1.5f, 0);
        after.Draw();
        EXPECT_GT(Ink(after.canvas, 10, 10, 80, 30), 40);
    }
}

// Bold letters in the fallback face carry more ink than regular ones.
TEST(DrawText, TheStyleHoldsInTheFallbackFace)
{
    GdiplusSession gdiplus;
    TextBench regular("Hello"), bold("Hello");
    regular.bench.Font(regular.text, 2, "No Such Face Anywhere", 1.5f, 0);
    bold.bench.Font(bold.text, 2, "No Such Face Anywhere", 1.5f, 1);
    regular.Draw();
    bold.Draw();
    EXPECT_GT(Ink(bold.canvas, 0, 0, 100, 50), Ink(regular.canvas, 0, 0, 100, 50) * 11 / 10);
}

TEST(DrawDefText, RightAlignedNearWhiteAtAnEmOfOneGridUnit)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* text = bench.Element<CInstDrawDefText>({"modviewInput", "stringInput", "areaInput"});
    bench.TextSource(text, 1, "88");
    bench.AreaSource(text, 2, 1.0f, 1.0f, 8.0f, 3.0f);
    TestCanvas canvas(100, 50, kBlack);
    bench.Draw(text, canvas, 0, 0, 12);
    // The area is (12, 12) to (108, 48); the text at its right end, at most two ems wide.
    EXPECT_GT(Ink(canvas, 60, 12, 40, 36), 20);
    EXPECT_EQ(0, Ink(canvas, 0, 0, 60, 50));
    int brightest = 0;
    for (int y = 12; y < 48; ++y)
        for (int x = 60; x < 100; ++x)
            brightest = std::max<int>(brightest, canvas.Pixel(x, y) & 0xFF);
    EXPECT_NEAR(0xC4, brightest, 12) << "white at alpha 196";
}

TEST(DrawGraph, ValueKAtOneStepPastItsPlaceFromBottomToTop)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* graph = bench.Element<CInstDrawGraph>({"modviewInput", "graphInput", "areaInput", "penInput"});
    bench.Graph(graph, 1, {0.0f, 1.0f, 0.0f, 1.0f});
    bench.AreaSource(graph, 2, 0.0f, 0.0f, 8.0f, 4.0f);
    bench.Pen(graph, 3, kWhite, 0.2f);
    TestCanvas canvas(90, 50, kBlack);
    bench.Draw(graph, canvas, 0, 0, 10);
    // Three segments: (20, 40)-(40, 0), (40, 0)-(60, 40), (60, 40)-(80, 0).
    EXPECT_TRUE(InkNear(canvas, 30, 20, kWhite));
    EXPECT_TRUE(InkNear(canvas, 50, 20, kWhite));
    EXPECT_TRUE(InkNear(canvas, 70, 20, kWhite));
    EXPECT_EQ(0, canvas.CountDiffering(0, 0, 17, 50, kBlack)) << "nothing left of value 0";
    EXPECT_EQ(0, canvas.CountDiffering(83, 0, 7, 50, kBlack)) << "nothing right of the area";
}

TEST(DrawGraph, NothingWithoutAGraphAPenOrASecondPointAndAGapAtAPointThatIsNoNumber)
{
    GdiplusSession gdiplus;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        bool graph, pen;
        std::vector<float> points;
        int ink;  // 0 none, 1 some
    };
    const Row rows[] = {
        {"no graph", false, true, {}, 0},
        {"no pen", true, false, {0.0f, 1.0f, 0.5f}, 0},
        {"no points", true, true, {}, 0},
        {"one point", true, true, {0.5f}, 0},
        {"a point that is no number", true, true, {0.5f, nan, 0.5f, 0.5f}, 1},
    };
    for (const Row& row : rows) {
        ElementBench bench;
        auto* graph = bench.Element<CInstDrawGraph>({"modviewInput", "graphInput", "areaInput", "penInput"});
        if (row.graph)
            bench.Graph(graph, 1, row.points);
        bench.AreaSource(graph, 2, 0.0f, 0.0f, 8.0f, 4.0f);
        if (row.pen)
            bench.Pen(graph, 3, kWhite, 0.2f);
        TestCanvas canvas(90, 50, kBlack);
        bench.Draw(graph, canvas, 0, 0, 10);
        if (row.ink == 0) {
            EXPECT_EQ(0, canvas.CountDiffering(0, 0, 90, 50, kBlack, 0)) << row.name;
        } else {
            // Only the segment from value 2 to value 3, at y = 20 from x = 60 to 80.
            EXPECT_TRUE(InkNear(canvas, 70, 20, kWhite)) << row.name;
            EXPECT_EQ(0, canvas.CountDiffering(0, 0, 57, 50, kBlack)) << row.name;
        }
    }
}

TEST(DrawGraph, StopsMouseEvents)
{
    ElementBench bench;
    auto* graph = bench.Element<CInstDrawGraph>({"modviewInput", "graphInput", "areaInput", "penInput"});
    ChainJournal journal;
    auto* below = bench.Element<CRecordingElement>({"modviewInput"});
    below->m_pJournal = &journal;
    bench.Builder().Link(graph, 0, below, 0);
    EXPECT_FALSE(graph->MouseEventRight(&bench.View(), 0, POINT{1, 1}, 1.0f, 1.0f, nullptr, 8, 0));
    EXPECT_TRUE(journal.empty());
}

TEST(DrawBitmap, TheTargetStartsAtTheNearestPixelHalvesAwayFromZero)
{
    struct Row {
        float value;
        int pixel;
    };
    const Row rows[] = {{-0.5f, -1}, {0.49f, 0}, {0.5f, 1}, {-0.49f, 0}, {-1.5f, -2}, {2.5f, 3}, {7.0f, 7}};
    for (const Row& row : rows)
        EXPECT_EQ(row.pixel, NearestPixel(row.value)) << row.value;
}

// A 4 x 4 bitmap of one colour in a record.
std::unique_ptr<CPlaneBitmap> SolidBitmap(Gdiplus::ARGB colour)
{
    auto* bitmap = new Gdiplus::Bitmap(4, 4, PixelFormat32bppARGB);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            bitmap->SetPixel(x, y, Gdiplus::Color(colour));
    return std::make_unique<CPlaneBitmap>(bitmap);
}

TEST(DrawBitmap, StretchesTheWholeBitmapIntoItsArea)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* element = bench.Element<CInstDrawBitmap>({"modviewInput", "bitmapInput", "areaInput"});
    std::unique_ptr<CPlaneBitmap> record = SolidBitmap(kRed);
    bench.Source(element, 1, "bitmapOutput")->m_pointerAnswer = record.get();
    bench.AreaSource(element, 2, 1.0f, 1.0f, 2.0f, 3.0f);
    TestCanvas canvas(50, 50, kBlack);
    bench.Draw(element, canvas, 0, 0, 10);
    // The target (10, 10, 20, 30).
    EXPECT_TRUE(PixelNear(canvas, 15, 15, kRed, 40));
    EXPECT_TRUE(PixelNear(canvas, 20, 28, kRed, 40));
    EXPECT_FALSE(PixelNear(canvas, 20, 38, kBlack, 40)) << "the bitmap reaches down to y = 40";
    EXPECT_TRUE(PixelNear(canvas, 5, 5, kBlack));
    EXPECT_TRUE(PixelNear(canvas, 35, 20, kBlack));
    EXPECT_TRUE(PixelNear(canvas, 20, 45, kBlack));
    EXPECT_EQ(3.0f, element->m_lastArea.h);
}

TEST(DrawBitmap, NoRecordNoBitmapOrABitmapThatFailedDrawsNothingAndKeepsItsAreas)
{
    GdiplusSession gdiplus;
    std::unique_ptr<CPlaneBitmap> empty = std::make_unique<CPlaneBitmap>(nullptr);
    std::unique_ptr<CPlaneBitmap> failed =
        std::make_unique<CPlaneBitmap>(new Gdiplus::Bitmap(L"Z:\\no\\such\\picture.png"));
    for (CPlaneBitmap* record : {static_cast<CPlaneBitmap*>(nullptr), empty.get(), failed.get()}) {
        ElementBench bench;
        auto* element = bench.Element<CInstDrawBitmap>({"modviewInput", "bitmapInput", "areaInput"});
        bench.Source(element, 1, "bitmapOutput")->m_pointerAnswer = record;
        bench.AreaSource(element, 2, 1.0f, 1.0f, 2.0f, 3.0f);
        TestCanvas canvas(50, 50, kBlack);
        bench.Draw(element, canvas, 0, 0, 10);
        EXPECT_EQ(0, canvas.CountDiffering(0, 0, 50, 50, kBlack, 0));
        EXPECT_EQ(0.0f, element->m_area.w);
        EXPECT_EQ(0.0f, element->m_lastArea.w);
    }
}

// The bitmap producer: an image that travelled through its record as a PNG is drawn; bytes
// that did not decode leave it without an image, and nothing is drawn.
TEST(DrawBitmap, DrawsTheImageOfABitmapComponentAndNothingForOneThatFailedToLoad)
{
    GdiplusSession gdiplus;
    Bytes png;
    {
        ElementBench maker;
        auto* original = maker.Builder().Add<CInstBitmap>(maker.Builder().Root(),
                                                          maker.Builder().Record("Bitmap", {}, {"bitmapOutput"}));
        original->m_pImage = SolidBitmap(kRed).release();
        png = SaveRecord(*original);
    }
    const Bytes garbage = WriteRecord([](CArchive& ar) {
        ar << WORD(298) << WORD(1) << BYTE(1) << BYTE(2) << BYTE(3) << CString("b");
        ar << DWORD(9);
        ar.Write("not a png", 9);
    });
    struct Row {
        const char* name;
        const Bytes* record;
        bool drawn;
    };
    const Row rows[] = {{"a PNG", &png, true}, {"bytes that do not decode", &garbage, false}};
    for (const Row& row : rows) {
        ElementBench bench;
        auto* element = bench.Element<CInstDrawBitmap>({"modviewInput", "bitmapInput", "areaInput"});
        auto* bitmap = bench.Builder().Add<CInstBitmap>(bench.Builder().Root(),
                                                        bench.Builder().Record("Bitmap", {}, {"bitmapOutput"}));
        ArchiveOver in(*row.record);
        WORD typeId = 0;
        in.Ar() >> typeId;  // the level reader reads the type id
        EXPECT_EQ(CInstBitmap::kTypeId, typeId);
        bitmap->LoadBin(in.Ar());
        bench.Builder().Link(bitmap, 0, element, 1);
        bench.AreaSource(element, 2, 1.0f, 1.0f, 2.0f, 2.0f);
        TestCanvas canvas(40, 40, kBlack);
        bench.Draw(element, canvas, 0, 0, 10);
        EXPECT_EQ(row.drawn, PixelNear(canvas, 20, 20, kRed, 40)) << row.name;
        if (!row.drawn)
            EXPECT_EQ(0, canvas.CountDiffering(0, 0, 40, 40, kBlack, 0)) << row.name;
    }
}

}  // namespace
