// Links drawn on the schematic view: the line in the output kind's pen, position ticks by
// the link's place in its output's list, and nothing odd for a link of zero length.
#include <gtest/gtest.h>

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

const Gdiplus::ARGB kBackground = 0xFFFFFFFF;
const Gdiplus::ARGB kPen = 0xFF0000FF;

class LinkDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gdiplus.Started());
        // A kind of our own: a blue pen 0.4 grid units wide, flat caps, no end glyph.
        kind.SetLinkPen(255, 0, 0, 255, 0.0f, 0.0f, 0.4f, "none", "none");
        kind.m_bDrawEndGlyph = 0;
        outPin.m_pKind = &kind;
        inPin.m_pKind = &kind;
        CSymbol* pRecord = b.Record("P", {}, {"floatOutput"});
        CSymbol* cRecord = b.Record("C", {"floatInput"}, {});
        p = b.Add<CRecordingInst>(b.Root(), pRecord, 2, 5); // output at (6, 7)
        c = b.Add<CRecordingInst>(b.Root(), cRecord, 20, 5); // input at (20, 7)
        p->GetOutput(0)->m_pSymbOutput = &outPin;
        c->GetInput(0)->m_pSymbInput = &inPin;
    }
    GdiplusSession gdiplus;
    CConnectorSymbol kind;
    COutputConnectorSymbol outPin;
    CInputConnectorSymbol inPin;
    SchematicBuilder b;
    CRecordingInst* p = nullptr;
    CRecordingInst* c = nullptr;
};

TEST_F(LinkDraw, TheLineRunsBetweenTheConnectorsInTheKindsPen)
{
    CLink* link = b.Link(p, 0, c, 0);
    TestCanvas canvas(250, 120, kBackground);
    link->Draw(canvas.Graphics(), 10);
    EXPECT_TRUE(PixelNear(canvas, 130, 70, kPen, 24));
    EXPECT_TRUE(PixelNear(canvas, 130, 60, kBackground, 8));
    EXPECT_TRUE(PixelNear(canvas, 40, 70, kBackground, 8));
    EXPECT_TRUE(PixelNear(canvas, 220, 70, kBackground, 8));
}

TEST_F(LinkDraw, TheThirdLinkOfAnOutputCarriesTwoTicksNearItsStart)
{
    b.Link(p, 0, c, 0);
    CLink* second = b.Link(p, 0, c, 0);
    TestCanvas two(250, 120, kBackground);
    b.Root()->GetSchematic()->m_links.GetAt(0)->Draw(two.Graphics(), 10);
    second->Draw(two.Graphics(), 10);
    Gdiplus::ARGB withOneTick = two.Pixel(65, 70);
    CLink* third = b.Link(p, 0, c, 0);
    third->Draw(two.Graphics(), 10);
    Gdiplus::ARGB withTwoTicks = two.Pixel(65, 70);
    EXPECT_TRUE(ColorsNear(withOneTick, kPen, 24));
    EXPECT_FALSE(ColorsNear(withTwoTicks, kPen, 24)); // darkened by the second tick
    EXPECT_TRUE(PixelNear(two, 130, 70, kPen, 24));  // ticks stay near the start
}

TEST_F(LinkDraw, AZeroLengthLinkDrawsNoGlyphsOrTicks)
{
    kind.m_bDrawEndGlyph = 1;
    kind.AddAltLine(255, 255, 0, 0, 0.0f, 0.0f, 2.0f, 0.0f, 0.5f);
    c->m_x = 6;
    c->m_y = 5; // the input now lies on the output's point (6, 7)
    b.Link(p, 0, c, 0);
    b.Link(p, 0, c, 0);
    CLink* third = b.Link(p, 0, c, 0);
    TestCanvas canvas(250, 120, kBackground);
    third->Draw(canvas.Graphics(), 10);
    EXPECT_EQ(0, canvas.CountDiffering(0, 0, 250, 120, kBackground, 8));
}

TEST_F(LinkDraw, ALinkWithoutAnEndOrAKindDrawsNothing)
{
    CLink* link = b.Link(p, 0, c, 0);
    link->SetInput(nullptr);
    TestCanvas canvas(250, 120, kBackground);
    link->Draw(canvas.Graphics(), 10);
    link->SetInput(c->GetInput(0));
    outPin.m_pKind = nullptr;
    link->Draw(canvas.Graphics(), 10);
    EXPECT_EQ(0, canvas.CountDiffering(0, 0, 250, 120, kBackground, 8));
}

}
