/*
 * Checks the drawable symbol shapes by painting them on small canvases and probing pixels whose
 * colour follows from scale, position and size. The usual path is to build a shape, draw it at
 * scale 10 and a grid position, then read points inside it and just outside it. Shadows, blends
 * and the pixel-origin and fractional-scale entry points are probed the same way. Colour
 * arithmetic and integer bounds are tested as plain values without GDI+. For text, a reference
 * drawing made directly with GDI+ is compared pixel by pixel with the shape's output.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "engine/Drawing.h"
#include "engine/symbols/SymbolArc.h"
#include "engine/symbols/SymbolEllipse.h"
#include "engine/symbols/SymbolFillEllipse.h"
#include "engine/symbols/SymbolFillRect.h"
#include "engine/symbols/SymbolLine.h"
#include "engine/symbols/SymbolRoundRect.h"
#include "engine/symbols/SymbolText.h"
#include "tests/support/GdiplusSession.h"

namespace {

constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kClear = 0x00000000;
// The packed form of kGreenColor: 96 is 0x60. The two must be changed together.
constexpr Gdiplus::ARGB kGreen = 0xFF006000;
// Pixels per grid unit.
constexpr int kScale = 10;

class ShapeDrawing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_gdiplus.Started()); }
    // Lives for one test and is destroyed after the test body's canvases and shapes.
    GdiplusSession m_gdiplus;
};

// Works for a shape type that has m_x, m_y, m_width, m_height and m_color; lines use an offset
// instead and are filled in by hand. Other fields, such as m_bBlend, keep their defaults.
template <typename Shape>
std::unique_ptr<Shape> Boxed(double x, double y, double w, double h, SymbolColor color)
{
    auto shape = std::make_unique<Shape>();
    shape->m_x = x;
    shape->m_y = y;
    shape->m_width = w;
    shape->m_height = h;
    shape->m_color = color;
    return shape;
}

// A text of the font and size on its background in the box (x, y, w, h).
std::unique_ptr<CSymbolText> Labelled(const char* text, const char* font, double size, double x, double y, double w,
                                      double h, SymbolColor background, SymbolColor letters)
{
    auto shape = std::make_unique<CSymbolText>();
    shape->m_text = text;
    shape->m_fontName = font;
    // Relative to the scale: 0.8 at scale 10 gives 8 points.
    shape->m_size = size;
    shape->m_x = x;
    shape->m_y = y;
    shape->m_width = w;
    shape->m_height = h;
    shape->m_background = background;
    shape->m_textColor = letters;
    return shape;
}

const SymbolColor kGreenColor{255, 0, 96, 0};

} // namespace

// A filled rectangle (1, 1, 3, 2) at scale 10 and grid position (1, 2) covers pixels
// x 20..49 and y 30..49.
TEST_F(ShapeDrawing, FilledRectangleCoversItsBoxOnly)
{
    TestCanvas canvas(100, 100);
    auto rect = Boxed<CSymbolFillRect>(1, 1, 3, 2, kGreenColor);
    rect->Draw(canvas.Graphics(), kScale, 1, 2);
    // The first three probes lie inside, two of them on opposite corner pixels. The other four lie
    // just outside one side each; on the right and at the bottom they skip the pixel at the edge
    // coordinate, 50.
    struct Probe {
        int x, y;
        Gdiplus::ARGB color;
    } const kProbes[] = {
        {20, 30, kGreen}, {49, 49, kGreen}, {35, 40, kGreen}, {19, 40, kClear},
        {51, 40, kClear}, {35, 29, kClear}, {35, 51, kClear},
    };
    for (const Probe& p : kProbes)
        EXPECT_TRUE(PixelNear(canvas, p.x, p.y, p.color, 0));
}

TEST_F(ShapeDrawing, PixelOriginAndDoubleScalePlacement)
{
    auto rect = Boxed<CSymbolFillRect>(1, 1, 2, 2, kGreenColor);
    {
        TestCanvas canvas(100, 100);
        // The origin is in pixels and is not multiplied by the scale: 5 + 1 x 10 = 15 across, 7 +
        // 1 x 10 = 17 down. Draw would have taken 5 and 7 as grid units.
        rect->DrawAtPixel(canvas.Graphics(), kScale, 5, 7); // x 15..34, y 17..36
        EXPECT_TRUE(PixelNear(canvas, 15, 17, kGreen, 0));
        EXPECT_TRUE(PixelNear(canvas, 34, 36, kGreen, 0));
        EXPECT_TRUE(PixelNear(canvas, 14, 20, kClear, 0));
        EXPECT_TRUE(PixelNear(canvas, 36, 20, kClear, 0));
    }
    {
        TestCanvas canvas(100, 100);
        // Gives the same placement as DrawAtPixel; the additional third argument does not shift
        // the box.
        rect->DrawAt(canvas.Graphics(), kScale, 0xDEAD, 5, 7);
        EXPECT_TRUE(PixelNear(canvas, 15, 17, kGreen, 0));
        EXPECT_TRUE(PixelNear(canvas, 14, 20, kClear, 0));
    }
    {
        TestCanvas canvas(100, 100);
        // The edges fall between pixels here (40 + 1 x 2.5 = 42.5), so the probes stay clear of
        // them and test the middle and points well outside.
        rect->DrawScaled(canvas.Graphics(), 2.5, 40.0, 50.0); // x 42.5..47.5, y 52.5..57.5
        EXPECT_TRUE(PixelNear(canvas, 45, 55, kGreen, 0));
        EXPECT_TRUE(PixelNear(canvas, 40, 55, kClear, 0));
        EXPECT_TRUE(PixelNear(canvas, 49, 55, kClear, 0));
    }
}

TEST_F(ShapeDrawing, FilledEllipseIsRound)
{
    TestCanvas canvas(100, 100);
    auto disc = Boxed<CSymbolFillEllipse>(0, 0, 4, 4, kGreenColor); // box (10, 20, 40, 40)
    disc->Draw(canvas.Graphics(), kScale, 1, 2);
    // The centre is (30, 40) and the radius 20. The point (12, 40) is 18 away and filled; (12, 22)
    // is about 25 away and (47, 57) about 24, so both stay clear although they are in the box.
    EXPECT_TRUE(PixelNear(canvas, 30, 40, kGreen, 0));
    EXPECT_TRUE(PixelNear(canvas, 12, 40, kGreen, 0));
    EXPECT_TRUE(PixelNear(canvas, 12, 22, kClear, 0)); // the box's corner is outside
    EXPECT_TRUE(PixelNear(canvas, 47, 57, kClear, 0));
}

// Shadows use half the alpha over grey, 0.4 grid units to the right and down. Copying
// the brush colour straight into the canvas shows the alpha that the shadow used.
struct ShadowCase {
    int alpha;
    Gdiplus::ARGB expected;
};

TEST_F(ShapeDrawing, ShadowsHalveTheAlpha)
{
    // The halving is an integer division: 255 gives 127 (0x7F), 128 gives 64 (0x40), and 1 gives
    // 0, the same as a fully transparent colour.
    static const ShadowCase kCases[] = {{255, 0x7F808080}, {1, 0x00808080}, {128, 0x40808080}, {0, 0x00808080}};
    for (const ShadowCase& c : kCases) {
        SCOPED_TRACE(c.alpha);
        // The red, green and blue values are deliberately uneven, since none of them may show in
        // the grey shadow.
        const SymbolColor color{c.alpha, 10, 200, 30};
        std::unique_ptr<CSymbolShape> shapes[] = {
            Boxed<CSymbolFillRect>(0, 0, 3, 3, color),
            Boxed<CSymbolFillEllipse>(0, 0, 3, 3, color),
        };
        for (auto& shape : shapes) {
            TestCanvas canvas(100, 100, kWhite);
            canvas.Graphics()->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
            shape->DrawShadow(canvas.Graphics(), kScale, 1, 1); // (14, 14) to (44, 44)
            // A fully transparent pixel keeps no colour, only its alpha.
            if (c.expected >> 24)
                EXPECT_TRUE(PixelNear(canvas, 29, 29, c.expected, 0));
            else
                EXPECT_EQ(canvas.Pixel(29, 29) >> 24, 0u);
            // Both points are inside the unshifted shape, which starts at 10, but outside the
            // shadow, which starts at 14. They would turn grey if the offset were lost.
            EXPECT_TRUE(PixelNear(canvas, 12, 29, kWhite, 0));
            EXPECT_TRUE(PixelNear(canvas, 29, 12, kWhite, 0));
        }
    }
}

TEST_F(ShapeDrawing, RoundedRectangleHasRoundCornersAndPixelShadow)
{
    auto rect = Boxed<CSymbolRoundRect>(0, 0, 6, 4, kGreenColor); // (10, 20) to (70, 60)
    {
        TestCanvas canvas(100, 100);
        rect->Draw(canvas.Graphics(), kScale, 1, 2);
        EXPECT_TRUE(PixelNear(canvas, 40, 40, kGreen, 0));
        EXPECT_TRUE(PixelNear(canvas, 40, 21, kGreen, 0));
        EXPECT_TRUE(PixelNear(canvas, 11, 40, kGreen, 0));
        // The two opposite corner pixels belong to the box but are cut off by the rounding.
        EXPECT_TRUE(PixelNear(canvas, 10, 20, kClear, 0));
        EXPECT_TRUE(PixelNear(canvas, 69, 59, kClear, 0));
        EXPECT_TRUE(PixelNear(canvas, 75, 40, kClear, 0));
    }
    {
        // The shadow lies 6 pixels right and down, whatever the scale.
        TestCanvas canvas(100, 100, kWhite);
        canvas.Graphics()->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        rect->DrawShadow(canvas.Graphics(), kScale, 1, 2); // (16, 26) to (76, 66)
        // This point is past the unshifted right edge at 70. The next two tell 6 pixels from the
        // 0.4 grid units of other shapes: a shift of 4 would start the shadow at (14, 24) and
        // colour them.
        EXPECT_TRUE(PixelNear(canvas, 73, 45, 0x7F808080, 0));
        EXPECT_TRUE(PixelNear(canvas, 14, 45, kWhite, 0));
        EXPECT_TRUE(PixelNear(canvas, 45, 24, kWhite, 0));
    }
    {
        TestCanvas canvas(100, 100);
        // Unlike the filled rectangle, this class has no visible effect through DrawScaled, so a
        // caller cannot rely on that entry point for every shape.
        rect->DrawScaled(canvas.Graphics(), 10.0, 0.0, 0.0); // draws nothing
        EXPECT_EQ(canvas.CountDiffering(0, 0, 100, 100, kClear, 0), 0);
    }
}

TEST_F(ShapeDrawing, LineRunsFromStartByOffset)
{
    TestCanvas canvas(100, 100);
    CSymbolLine line;
    line.m_x = 0;
    line.m_y = 1;
    // m_dx and m_dy are added to the start point. Taken as an absolute end (5, 0), the line would
    // slope up to (60, 20) and miss the probe at (35, 30).
    line.m_dx = 5;
    line.m_dy = 0;
    line.m_penWidth = 0.2;
    line.m_color = kGreenColor;
    line.Draw(canvas.Graphics(), kScale, 1, 2); // (10, 30) to (60, 30), 2 pixels wide
    EXPECT_TRUE(PixelNear(canvas, 35, 30, kGreen, 0));
    EXPECT_TRUE(PixelNear(canvas, 35, 34, kClear, 0));
    EXPECT_TRUE(PixelNear(canvas, 35, 26, kClear, 0));
    EXPECT_TRUE(PixelNear(canvas, 66, 30, kClear, 0));
}

TEST_F(ShapeDrawing, ArcDrawsOnlyItsSweep)
{
    TestCanvas canvas(100, 100);
    CSymbolArc arc;
    arc.m_x = 0;
    arc.m_y = 0;
    arc.m_width = 4;
    arc.m_height = 4;
    arc.m_startAngle = 0;
    arc.m_sweepAngle = 90; // the lower right quarter: y grows downwards
    arc.m_penWidth = 0.3;
    arc.m_color = kGreenColor;
    arc.Draw(canvas.Graphics(), kScale, 1, 2); // centre (30, 40), radius 20
    // On the 45 degree diagonals the circle passes through about (44, 54), (16, 26) and (44, 26).
    // The three regions sit around those points, and only the first belongs to the sweep.
    EXPECT_GT(canvas.CountMatching(42, 52, 4, 4, kGreen, 0), 0);
    EXPECT_EQ(canvas.CountMatching(14, 24, 4, 4, kGreen, 0), 0);
    EXPECT_EQ(canvas.CountMatching(42, 24, 4, 4, kGreen, 0), 0);
    // The arc is an open curve: no lines run from its ends to the centre.
    EXPECT_TRUE(PixelNear(canvas, 30, 40, kClear, 0));
}

TEST_F(ShapeDrawing, EllipseOutlineDashByExactName)
{
    // The match is case-sensitive: of these names only "dot" gives a dotted ring, while "Dot" and
    // the empty name draw exactly like "solid".
    struct DashCase {
        const char* name;
        bool dotted;
    } const kCases[] = {
        {"solid", false}, {"dashStyleSolid", false}, {"DashStyleSolid", false}, {"Dot", false},
        {"", false},      {"dot", true},
    };
    // Returns how many pixels the ring touched, which stands in for the dash pattern: gaps lower
    // the count.
    auto coloured = [](const char* dash) {
        TestCanvas canvas(100, 100);
        CSymbolEllipse ring;
        ring.m_x = 0;
        ring.m_y = 0;
        ring.m_width = 8;
        ring.m_height = 8;
        ring.m_penWidth = 0.2;
        ring.m_color = SymbolColor{255, 0, 96, 0};
        ring.m_dashStyle = dash;
        ring.Draw(canvas.Graphics(), kScale, 1, 1); // centre (50, 50), radius 40
        EXPECT_TRUE(PixelNear(canvas, 50, 50, kClear, 0));
        return canvas.CountDiffering(0, 0, 100, 100, kClear, 0);
    };
    const int solid = coloured("solid");
    // A circumference of about 251 pixels drawn 2 pixels wide covers roughly 500, so 400 proves
    // that a full ring was drawn before it serves as the reference.
    EXPECT_GT(solid, 400);
    for (const DashCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const int count = coloured(c.name);
        if (c.dotted)
            EXPECT_LT(count, solid * 3 / 4);
        else
            EXPECT_EQ(count, solid);
    }
}

TEST_F(ShapeDrawing, EllipseShadowAndBlendUseTheirColours)
{
    CSymbolEllipse ring;
    ring.m_width = 4;
    ring.m_height = 4;
    ring.m_penWidth = 0.4;
    ring.m_color = SymbolColor{255, 0, 96, 0};
    ring.m_blendFrom = SymbolColor{255, 0, 0, 0};
    ring.m_blendTo = SymbolColor{255, 200, 100, 50};
    {
        TestCanvas canvas(100, 100, kWhite);
        canvas.Graphics()->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        ring.DrawShadow(canvas.Graphics(), kScale, 1, 1); // box (14, 14, 40, 40)
        // The shadow ring's right edge is at x = 54, halfway down at y = 34. The 4 pixel pen keeps
        // the probe away from the stroke's soft borders.
        EXPECT_TRUE(PixelNear(canvas, 54, 34, 0x7F808080, 0));
    }
    {
        TestCanvas canvas(100, 100);
        ring.DrawBlend(canvas.Graphics(), kScale, 1, 1, 0.5); // box (10, 10, 40, 40)
        // Halfway from black to (200, 100, 50) is (100, 50, 25), or 0x643219. The ring's own
        // m_color plays no part, and no blend flag had to be set, unlike for the filled ellipse
        // below.
        EXPECT_TRUE(PixelNear(canvas, 50, 30, 0xFF643219, 0));
    }
}

TEST_F(ShapeDrawing, FilledEllipseBlendsOnlyWithItsFlag)
{
    auto disc = Boxed<CSymbolFillEllipse>(0, 0, 4, 4, kGreenColor);
    disc->m_blendFrom = SymbolColor{255, 0, 0, 0};
    disc->m_blendTo = SymbolColor{255, 100, 200, 0};
    {
        TestCanvas canvas(100, 100);
        disc->DrawBlend(canvas.Graphics(), kScale, 1, 1, 0.5);
        // With the flag off DrawBlend leaves the canvas blank; it does not fall back to m_color.
        EXPECT_EQ(canvas.CountDiffering(0, 0, 100, 100, kClear, 0), 0);
    }
    disc->m_bBlend = 1;
    {
        TestCanvas canvas(100, 100);
        disc->DrawBlend(canvas.Graphics(), kScale, 1, 1, 0.5);
        EXPECT_TRUE(PixelNear(canvas, 30, 30, 0xFF326400, 0));
    }
}

TEST(ShapeColours, BlendTruncatesAndTakesTheLowByte)
{
    // In the third case 255 x 0.5 = 127.5 becomes 127 (0x7F), 101 x 0.5 = 50.5 becomes 50 (0x32)
    // and 3 x 0.5 becomes 1. In the last, t is not clamped: 382.5 is cut to 382 (0x17E), whose low
    // byte is 0x7E.
    struct BlendCase {
        SymbolColor from, to;
        double t;
        Gdiplus::ARGB expected;
    } const kCases[] = {
        {{0, 0, 0, 0}, {255, 255, 255, 255}, 0.0, 0x00000000},
        {{0, 0, 0, 0}, {255, 255, 255, 255}, 1.0, 0xFFFFFFFF},
        {{0, 0, 0, 0}, {255, 101, 3, 0}, 0.5, 0x7F320100},
        {{0, 0, 0, 0}, {255, 255, 255, 255}, 1.5, 0x7E7E7E7E}, // 382 & 0xFF
    };
    for (const BlendCase& c : kCases)
        EXPECT_EQ(BlendColor(c.from, c.to, c.t).Packed(), c.expected);
    EXPECT_EQ(ShadowColor(SymbolColor{255, 1, 2, 3}).Packed(), 0x7F808080u);
    EXPECT_EQ(ShadowColor(SymbolColor{1, 1, 2, 3}).Packed(), 0x00808080u);
    // Packed keeps the low byte of each component, so 0x100 becomes 0 and 0x2AB becomes 0xAB
    // instead of spilling into the neighbouring component.
    EXPECT_EQ((SymbolColor{0x1FF, 0x100, 0x2AB, 0x12}).Packed(), 0xFF00AB12u);
    // The first float is the alpha, and fractions are cut, not rounded: 254.9 gives 0xFE and 96.5
    // gives 0x60.
    EXPECT_EQ(ColorFromFloat4(CFloat4(254.9f, 96.5f, 0.2f, 128.0f)).Packed(), 0xFE600080u);
}

TEST_F(ShapeDrawing, TextFillsItsRectangleAndDrawsLettersInside)
{
    TestCanvas canvas(120, 60, kWhite);
    auto text = Labelled("Add", "Arial", 0.8, 1, 1, 8, 2, {255, 96, 96, 96}, {255, 255, 255, 255});
    text->Draw(canvas.Graphics(), kScale, 1, 1); // rectangle (20, 20, 80, 20)
    // The background must remain visible around the letters: at least a quarter of the rectangle's
    // 1600 pixels keep its exact colour.
    EXPECT_GT(canvas.CountMatching(20, 20, 80, 20, 0xFF606060, 0), 400);
    EXPECT_GT(canvas.CountDiffering(20, 20, 80, 20, 0xFF606060, 40), 10); // letters
    EXPECT_EQ(canvas.CountDiffering(0, 0, 120, 19, kWhite, 0), 0);
    EXPECT_EQ(canvas.CountDiffering(0, 41, 120, 19, kWhite, 0), 0);
    // Centred: the letters keep away from the rectangle's left and right ends.
    EXPECT_EQ(canvas.CountDiffering(20, 20, 15, 20, 0xFF606060, 40), 0);
    EXPECT_EQ(canvas.CountDiffering(85, 20, 15, 20, 0xFF606060, 40), 0);
}

TEST_F(ShapeDrawing, TextWithUnknownFontFallsBackToSansSerif)
{
    TestCanvas canvas(120, 60, kWhite);
    auto text = Labelled("Mix", "No Such Font Family", 1.2, 0, 0, 10, 3, {255, 0, 0, 128}, {255, 255, 255, 0});
    text->Draw(canvas.Graphics(), kScale, 1, 1);
    // The rectangle is (10, 10, 100, 30). The background and the letters are checked separately,
    // because a failed font would still leave the background filled.
    EXPECT_GT(canvas.CountMatching(10, 10, 100, 30, 0xFF000080, 0), 500);
    EXPECT_GT(canvas.CountDiffering(10, 10, 100, 30, 0xFF000080, 40), 10);
}

TEST_F(ShapeDrawing, TextShadowIsOpaqueGreyWithoutLetters)
{
    TestCanvas canvas(120, 60, kWhite);
    auto text = Labelled("Add", "Arial", 0.8, 0, 0, 8, 2, {10, 96, 96, 96}, {});
    text->DrawShadow(canvas.Graphics(), kScale, 1, 1); // (14, 14, 80, 20)
    // The text shadow does not use the halved alpha of the other shapes: the background's alpha is
    // 10, yet the grey comes out opaque. Zero differing pixels also rules out letters.
    EXPECT_EQ(canvas.CountDiffering(14, 14, 80, 20, 0xFF808080, 0), 0);
    EXPECT_TRUE(PixelNear(canvas, 12, 20, kWhite, 0));
    TestCanvas untouched(60, 60, kWhite);
    // DrawAtPixel leaves the canvas untouched for a text, so texts need Draw to appear.
    text->DrawAtPixel(untouched.Graphics(), kScale, 0, 0);
    EXPECT_EQ(untouched.CountDiffering(0, 0, 60, 60, kWhite, 0), 0);
}

// Each GDI+ session of this program ends with the kept family dropped; a text with an
// unknown font, drawn in a new session, fetches the family again instead of using the
// one of the session before.
TEST(ShapeFonts, FallbackFamilySurvivesGdiplusRestart)
{
    for (int session = 0; session < 3; ++session) {
        SCOPED_TRACE(session);
        // Declared first in the loop body so that it is destroyed last: the canvas and the text
        // must be gone before GDI+ shuts down.
        GdiplusSession gdiplus;
        ASSERT_TRUE(gdiplus.Started());
        TestCanvas canvas(120, 60, kWhite);
        auto text =
            Labelled("Restart", "No Such Font Family", 1.2, 0, 0, 10, 3, {255, 0, 0, 128}, {255, 255, 255, 0});
        text->Draw(canvas.Graphics(), kScale, 1, 1);
        EXPECT_GT(canvas.CountDiffering(10, 10, 100, 30, 0xFF000080, 40), 10);
    }
}

struct BoundsCase {
    const char* what;
    // A plain function pointer, which lambdas without captures convert to, so the static table
    // holds recipes and each shape is built when its row runs.
    std::unique_ptr<CSymbolShape> (*make)();
    int left, top, right, bottom;
};

TEST(ShapeBounds, EachClassReportsItsOwn)
{
    // Coordinates are cut towards zero, not floored: the filled rectangle runs from -1.5 to -1.5 +
    // 3.9 = 2.4 and reports -1 and 2, and a top of -0.9 reports 0. The base class reports an
    // inverted box, 1000 to -1000; the rounded rectangle keeps all four of those values and the
    // text keeps the right and bottom ones.
    static const BoundsCase kCases[] = {
        {"base", [] { return std::unique_ptr<CSymbolShape>(new CSymbolShape); }, 1000, 1000, -1000, -1000},
        {"fill rect", [] { return std::unique_ptr<CSymbolShape>(Boxed<CSymbolFillRect>(-1.5, 0.7, 3.9, 2.5, {})); },
         -1, 0, 2, 3},
        {"fill ellipse",
         [] { return std::unique_ptr<CSymbolShape>(Boxed<CSymbolFillEllipse>(0.5, -0.9, 1.8, 1.8, {})); }, 0, 0, 2,
         0},
        {"round rect", [] { return std::unique_ptr<CSymbolShape>(Boxed<CSymbolRoundRect>(0, 0, 6, 4, {})); }, 1000,
         1000, -1000, -1000},
        {"ellipse", [] { return std::unique_ptr<CSymbolShape>(Boxed<CSymbolEllipse>(-0.9, -0.9, 1.8, 1.8, {})); },
         0, 0, 0, 0},
        {"arc", [] { return std::unique_ptr<CSymbolShape>(Boxed<CSymbolArc>(-1.2, 2.0, 2.4, 2.4, {})); }, -1, 2, 1, 4},
        {"line back",
         [] {
             // The bounds of a line are its start and end, not sorted: right is 3 - 1 = 2, less
             // than left, and bottom is 1 - 2.5 = -1.5, cut to -1. Code that uses them must accept
             // right < left.
             auto l = std::make_unique<CSymbolLine>();
             l->m_x = 3;
             l->m_y = 1;
             l->m_dx = -1;
             l->m_dy = -2.5;
             return std::unique_ptr<CSymbolShape>(std::move(l));
         },
         3, 1, 2, -1},
        {"text", [] { return std::unique_ptr<CSymbolShape>(Labelled("", "", 0, 0.7, 6.2, 4, 1.6, {}, {})); }, 0, 6,
         -1000, -1000},
    };
    for (const BoundsCase& c : kCases) {
        SCOPED_TRACE(c.what);
        auto shape = c.make();
        EXPECT_EQ(shape->GetLeft(), c.left);
        EXPECT_EQ(shape->GetTop(), c.top);
        EXPECT_EQ(shape->GetRight(), c.right);
        EXPECT_EQ(shape->GetBottom(), c.bottom);
    }
}

TEST_F(ShapeDrawing, PathOperationsAddOutlines)
{
    CSymbolLine line;
    line.m_dx = 2;
    line.m_dy = 1;
    CSymbolArc arc;
    arc.m_width = 2;
    arc.m_height = 2;
    arc.m_sweepAngle = 90;
    CSymbolEllipse ring;
    ring.m_width = 2;
    ring.m_height = 2;
    auto rect = Boxed<CSymbolFillRect>(0, 0, 1, 1, {});
    // The filled rectangle is the counterexample: its AddToPath leaves the path empty.
    struct PathCase {
        const char* what;
        CSymbolShape* shape;
        bool adds;
    } const kCases[] = {{"line", &line, true}, {"arc", &arc, true}, {"ellipse", &ring, true}, {"rect", rect.get(), false}};
    for (const PathCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new path per row, so the point count belongs to one shape.
        Gdiplus::GraphicsPath path;
        c.shape->AddToPath(&path, kScale, 1, 1);
        EXPECT_EQ(path.GetPointCount() > 0, c.adds);
    }
    Gdiplus::GraphicsPath scaled;
    // The scaled variant takes a fractional scale and origin, and is tried with the arc alone.
    arc.AddToPathScaled(&scaled, 2.5, 3.0, 4.0);
    EXPECT_GT(scaled.GetPointCount(), 0);
}

namespace {

// What a text shape draws at scale 10 and grid position (1, 1) in the family: its
// background over its rectangle, then its letters centred in the rectangle moved down by
// 0.06 of the scale, at em size scale x size in points.
void DrawTextAsExpected(TestCanvas& canvas, const Gdiplus::FontFamily* family, const wchar_t* text, double size,
                        double x, double y, double w, double h, SymbolColor background, SymbolColor letters)
{
    // The grid position (1, 1) is built in, so callers must draw the shape under test there too: x
    // = 0.5 gives 15 pixels.
    const float left = float(kScale * (x + 1)), top = float(kScale * (y + 1));
    const float width = float(kScale * w), height = float(kScale * h);
    Gdiplus::SolidBrush fill{Gdiplus::Color(background.Packed())};
    // Filled before the letters are drawn, otherwise it would cover them.
    canvas.Graphics()->FillRectangle(&fill, left, top, width, height);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::Font font(family, float(kScale * size), Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    Gdiplus::SolidBrush ink{Gdiplus::Color(letters.Packed())};
    // The length -1 tells GDI+ that the string ends at its null character. The layout rectangle is
    // 0.6 pixels lower than the background; without that shift the letters' edge pixels would not
    // match.
    canvas.Graphics()->DrawString(text, -1, &font,
                                  Gdiplus::RectF(left, top + float(0.06 * kScale), width, height), &format, &ink);
}

} // namespace

// A family that GDI+ makes by its name draws in it, as before; any other name (unknown,
// empty, overlong, a bitmap face) draws in the fallback sans-serif family.
TEST_F(ShapeDrawing, TextIsInItsNamedFamilyOrTheFallback)
{
    // The fallback is needed for the expected picture of names that GDI+ cannot make, so a null
    // here would make the comparison meaningless.
    ASSERT_NE(nullptr, GetSansSerifFamily());
    // Far longer than the 32 characters, terminator included, that a Windows font face name can
    // hold.
    const std::string overlong(200, 'Q');
    const char* names[] = {"Arial", "arial", "Liberation Serif", "Liberation Mono", "Tahoma", "No Such Font Family",
                           "", "System", "Courier", overlong.c_str()};
    const SymbolColor background{255, 0, 0, 128}, letters{255, 255, 255, 0};
    for (const char* name : names) {
        SCOPED_TRACE(std::string(name).substr(0, 30));
        TestCanvas drawn(140, 60, kWhite);
        Labelled("Mix", name, 1.0, 0.5, 0.5, 11, 3, background, letters)->Draw(drawn.Graphics(), kScale, 1, 1);
        const std::wstring wide = CString(name).ToWide();
        // Asks GDI+ at run time whether the name makes a family, so the expectation follows the
        // fonts installed on the machine and no font in the list has to be present.
        Gdiplus::FontFamily own(wide.c_str(), nullptr);
        TestCanvas expected(140, 60, kWhite);
        DrawTextAsExpected(expected, own.IsAvailable() ? &own : GetSansSerifFamily(), L"Mix", 1.0, 0.5, 0.5, 11, 3,
                           background, letters);
        // Guards the comparison below, which two pictures without letters would also pass.
        EXPECT_GT(drawn.CountMatching(15, 15, 110, 30, 0xFFFFFF00, 60), 20) << "letters";
        EXPECT_TRUE(SamePixels(drawn, expected));
    }
}
