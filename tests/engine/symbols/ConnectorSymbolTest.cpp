/*
 * Exercises connector glyph data and its drawing on small in-memory canvases, checked by reading
 * pixels back. The plain tests fill a CConnectorSymbol by hand and read its fields, with no GDI+
 * session. The drawing tests use a fixture that starts GDI+ and registers the connector kinds and
 * names first, since they look both up by name. Drawing then goes from a named connector to the
 * glyph of its kind, or to an attached symbol for the blend, while link end glyphs are drawn from
 * the kind itself with an angle.
 */
#include <gtest/gtest.h>
#include "catalogue/Registration.h"
#include "engine/Registries.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/Symbol.h"
#include "engine/symbols/SymbolArc.h"
#include "engine/symbols/SymbolEllipse.h"
#include "engine/symbols/SymbolFillEllipse.h"
#include "engine/symbols/SymbolLine.h"
#include "tests/support/GdiplusSession.h"

namespace {

constexpr Gdiplus::ARGB kClear = 0x00000000;

class ConnectorDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so nothing is drawn without a
        // running GDI+.
        ASSERT_TRUE(m_gdiplus.Started());
        // SetUp runs before every test of the fixture, so both registrations are repeated within
        // one program run and must tolerate that.
        RegisterConnectorSymbols();
        RegisterConnectorNames();
    }
    // As a fixture member the session outlives the canvases, which are locals of the test bodies.
    GdiplusSession m_gdiplus;
};

} // namespace

TEST(ConnectorSymbol, StartsEmptyAndBuildsBothGlyphs)
{
    CConnectorSymbol kind;
    EXPECT_EQ(kind.m_bDrawEndGlyph, 0);
    EXPECT_DOUBLE_EQ(kind.m_penWidth, 0.0);
    EXPECT_TRUE(kind.m_dashStyle.IsEmpty());
    kind.AddFilledEllipse(255, 1, 2, 3, -0.9f, -0.9f, 1.8f, 1.8f);
    kind.AddEllipse(255, 4, 5, 6, -0.9f, -0.9f, 1.8f, 1.8f, 0.3f, "dot");
    kind.AddLine(255, 7, 8, 9, -0.1f, -0.5f, 0, 1, 0.2f);
    kind.AddArc(255, 7, 8, 9, -0.4f, -0.4f, 0.8f, 0.8f, 0.2f, 90, 180);
    kind.AddAltLine(128, 255, 255, 255, 1.3f, 0, 0.5f, 0.5f, 0.3f);
    kind.AddAltArc(255, 255, 255, 255, -1.2f, -1.2f, 2.4f, 2.4f, 0.2f, -15, 30);
    // Four calls went to the main glyph and the two Alt calls to the end glyph, in call order:
    // index 1 is the ellipse and index 3 the arc.
    ASSERT_EQ(kind.m_glyph.GetSize(), 4);
    ASSERT_EQ(kind.m_endGlyph.GetSize(), 2);
    auto ring = dynamic_cast<CSymbolEllipse*>(kind.m_glyph.GetAt(1));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->m_spare1, 1);
    EXPECT_EQ(ring->m_spare2, 0);
    EXPECT_EQ(ring->m_dashStyle, "dot");
    EXPECT_EQ(ring->m_color.Packed(), 0xFF040506u);
    auto arc = dynamic_cast<CSymbolArc*>(kind.m_glyph.GetAt(3));
    ASSERT_NE(arc, nullptr);
    EXPECT_DOUBLE_EQ(arc->m_startAngle, 90.0);
    EXPECT_DOUBLE_EQ(arc->m_sweepAngle, 180.0);
    EXPECT_NE(dynamic_cast<CSymbolLine*>(kind.m_endGlyph.GetAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<CSymbolArc*>(kind.m_endGlyph.GetAt(1)), nullptr);
}

TEST(ConnectorSymbol, SecondLinkPenOverwritesTheFirst)
{
    CConnectorSymbol kind;
    kind.SetLinkPen(128, 255, 255, 255, 1.3f, 0, 0.4f, "round", "arrow");
    // A non-zero value planted between the calls shows that SetLinkPen resets this field itself.
    kind.m_spare = 9;
    kind.SetLinkPen(64, 1, 2, 3, 2.0f, 0.5f, 0.3f, "square", "triangle");
    // The colour packs as alpha, red, green, blue: 64 is 0x40, then 1, 2, 3.
    EXPECT_EQ(kind.m_penColor.Packed(), 0x40010203u);
    // The pen width is a float widened to double, so it must be compared with double(0.3f); 0.3 is
    // a different double. The offsets 2.0 and 0.5 are exact in both types.
    EXPECT_DOUBLE_EQ(kind.m_penWidth, double(0.3f));
    EXPECT_DOUBLE_EQ(kind.m_linkOffsetX, 2.0);
    EXPECT_DOUBLE_EQ(kind.m_linkOffsetY, 0.5);
    EXPECT_EQ(kind.m_startCap, "square");
    EXPECT_EQ(kind.m_endCap, "triangle");
    EXPECT_EQ(kind.m_dashStyle, "DashStyleSolid");
    EXPECT_EQ(kind.m_spare, 0);
    EXPECT_EQ(kind.m_bDrawEndGlyph, 1);
}

TEST_F(ConnectorDrawing, NameRecordWithoutKindDrawsNothing)
{
    TestCanvas canvas(60, 60);
    CInputConnectorSymbol input;
    COutputConnectorSymbol output;
    // Neither connector has a kind yet, so each draw call below must cope with a null m_pKind and
    // leave the canvas blank.
    EXPECT_EQ(input.m_pKind, nullptr);
    EXPECT_EQ(output.m_pKind, nullptr);
    input.DrawGlyph(canvas.Graphics(), 10, 3, 3);
    input.DrawGlyphShadow(canvas.Graphics(), 10, 3, 3);
    output.DrawGlyph(canvas.Graphics(), 10, 3, 3);
    output.DrawGlyphShadow(canvas.Graphics(), 10, 3, 3);
    output.DrawGlyphBlend(canvas.Graphics(), 10, 3, 3, 0.5);
    EXPECT_EQ(canvas.CountDiffering(0, 0, 60, 60, kClear, 0), 0);
    EXPECT_EQ(canvas.Graphics()->GetLastStatus(), Gdiplus::Ok);
}

// The float glyph at grid (5, 5), scale 10: a disc of radius 9 around (50, 50), its ring,
// and white strokes near the centre.
TEST_F(ConnectorDrawing, PinDrawsItsKindsGlyph)
{
    TestCanvas canvas(100, 100);
    FindOutputConnectorName("floatOutput")->DrawGlyph(canvas.Graphics(), 10, 5, 5);
    EXPECT_TRUE(PixelNear(canvas, 45, 54, 0xFF004000, 0));                // disc
    EXPECT_TRUE(PixelNear(canvas, 59, 50, 0xFF80C080, 0));                // ring
    EXPECT_GT(canvas.CountMatching(48, 45, 4, 10, 0xFFFFFFFF, 0), 10);   // the F's stem
    // This point is 15 pixels from the centre, outside the disc's radius of 9.
    EXPECT_TRUE(PixelNear(canvas, 50, 35, kClear, 0));
    EXPECT_TRUE(PixelNear(canvas, 65, 50, kClear, 0));
}

TEST_F(ConnectorDrawing, PinShadowsAreGreyAndOffset)
{
    TestCanvas canvas(100, 100, 0xFFFFFFFF);
    // Source copy stores the shadow's own ARGB value; normal blending over white would hide its
    // alpha of 0x7F.
    canvas.Graphics()->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    FindInputConnectorName("floatInput")->DrawGlyphShadow(canvas.Graphics(), 10, 5, 5);
    // The disc's shadow is centred at (54, 54); lines and arcs have none.
    EXPECT_TRUE(PixelNear(canvas, 54, 54, 0x7F808080, 0));
    EXPECT_TRUE(PixelNear(canvas, 40, 40, 0xFFFFFFFF, 0));
}

TEST_F(ConnectorDrawing, EndGlyphTurnsWithTheAngle)
{
    CConnectorSymbol* streamIn = FindConnectorSymbol("polyBipolarConnIn"); // arrowhead from (1.3, 0)
    ASSERT_NE(streamIn, nullptr);
    // At scale 10 around (50, 50) the arrowhead's point (1.3, 0) lands at (63, 50) for angle 0, at
    // (37, 50) for 180 and at (50, 63) for 90, because y grows downwards.
    struct AngleCase {
        double angle;
        int openX, openY; // a region the arrowhead covers
        int emptyX, emptyY; // its mirror image, which stays empty
    } const kCases[] = {
        {0.0, 64, 51, 34, 51},
        {180.0, 32, 47, 64, 47},
        {90.0, 47, 64, 47, 32},
    };
    for (const AngleCase& c : kCases) {
        SCOPED_TRACE(c.angle);
        TestCanvas canvas(100, 100);
        streamIn->DrawEndGlyph(canvas.Graphics(), 10, 5, 5, c.angle);
        EXPECT_GT(canvas.CountDiffering(c.openX, c.openY, 5, 5, kClear, 0), 0);
        EXPECT_EQ(canvas.CountDiffering(c.emptyX, c.emptyY, 5, 5, kClear, 0), 0);
        // DrawEndGlyph has to put the transform back, or whatever is drawn next on the same
        // Graphics would be turned too.
        Gdiplus::Matrix transform;
        canvas.Graphics()->GetTransform(&transform);
        EXPECT_TRUE(transform.IsIdentity());
    }
}

TEST_F(ConnectorDrawing, StreamOutputEndGlyphIsEmpty)
{
    CConnectorSymbol* streamOut = FindConnectorSymbol("polyBipolarConnOut");
    ASSERT_NE(streamOut, nullptr);
    // The flag is 1 although nothing gets drawn, so it does not tell whether the end glyph has
    // shapes.
    EXPECT_EQ(streamOut->m_bDrawEndGlyph, 1);
    TestCanvas canvas(100, 100);
    streamOut->DrawEndGlyph(canvas.Graphics(), 10, 5, 5, 30.0);
    EXPECT_EQ(canvas.CountDiffering(0, 0, 100, 100, kClear, 0), 0);
}

TEST_F(ConnectorDrawing, OutputBlendDrawsAttachedSymbol)
{
    CSymbol attached;
    attached.m_shapes.Add([] {
        auto disc = new CSymbolFillEllipse;
        disc->m_width = 2;
        disc->m_height = 2;
        disc->m_bBlend = 1;
        disc->m_blendFrom = SymbolColor{255, 0, 0, 0};
        disc->m_blendTo = SymbolColor{255, 0, 0, 200};
        return disc;
    }());
    // m_pKind stays null here, so the pixels can come only from the attached symbol. At t = 1.0
    // the disc takes m_blendTo, whose blue of 200 is 0xC8.
    COutputConnectorSymbol output;
    output.m_pAttached = &attached;
    TestCanvas canvas(100, 100);
    output.DrawGlyphBlend(canvas.Graphics(), 10, 2, 2, 1.0); // (20, 20, 20, 20)
    EXPECT_TRUE(PixelNear(canvas, 30, 30, 0xFF0000C8, 0));
    output.m_pAttached = nullptr;
}
