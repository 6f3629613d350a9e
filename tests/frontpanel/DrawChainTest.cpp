// The draw chain: drawing passes travel down depth-first in link order with the world
// transform reset only at the head, origins and scales reach every element as each pass
// gives them, redraw regions travel up with a copy per link, mouse events travel down,
// and the largest-area request grows its box along elements that have an area.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "frontpanel/InstCustomView.h"
#include "tests/support/ChainElements.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// A panel view in the root level and elements that share one journal.
struct Chain {
    Chain() { view = b.Add<CInstCustomView>(b.Root(), b.Record("VSTView", {"areaInput", "intInput", "binaryInput"}, {"modviewOutput"})); }
    template <typename T = CRecordingElement>
    T* Element(const char* label)
    {
        T* e = b.Add<T>(b.Root(), b.Record("Element", {"modviewInput"}, {"modviewOutput"}));
        e->m_label = label;
        e->m_pJournal = &journal;
        return e;
    }
    SchematicBuilder b;
    CInstCustomView* view;
    ChainJournal journal;
};

TEST(DrawChain, ElementsDrawBeforeTheirChildrenInLinkOrderAndOnlyTheHeadResetsTheTransform)
{
    GdiplusSession gdiplus;
    Chain c;
    // view -> S(shift 3,4) -> A -> {B, C}; view -> D. E has no link at its modview input.
    auto* s = c.Element<CShiftElement>("S");
    s->m_dx = 3.0f;
    s->m_dy = 4.0f;
    auto* a = c.Element("A");
    auto* bElement = c.Element("B");
    auto* cElement = c.Element("C");
    auto* d = c.Element("D");
    c.Element("E");
    c.b.Link(c.view, 0, s, 0);
    c.b.Link(s, 0, a, 0);
    c.b.Link(a, 0, bElement, 0);
    c.b.Link(a, 0, cElement, 0);
    c.b.Link(c.view, 0, d, 0);

    TestCanvas canvas(50, 50);
    canvas.Graphics()->TranslateTransform(50.0f, 60.0f);
    c.view->DrawViewChain(nullptr, canvas.Graphics(), 10, 20, 50, 50, 8);
    const ChainJournal expected = {
        "S draw 10,20 s8 t0,0", "A draw 10,20 s8 t3,4", "B draw 10,20 s8 t3,4",
        "C draw 10,20 s8 t3,4", "D draw 10,20 s8 t0,0",
    };
    EXPECT_EQ(expected, c.journal);
}

// Each pass gives its elements an origin in pixels and a scale.
TEST(DrawChain, EachPassGivesItsOriginAndScale)
{
    GdiplusSession gdiplus;
    Chain c;
    auto* a = c.Element("A");
    auto* bElement = c.Element("B");
    c.b.Link(a, 0, bElement, 0);
    TestCanvas canvas(10, 10);
    Gdiplus::Graphics* g = canvas.Graphics();
    struct Row {
        const char* pass;
        void (*run)(CRecordingElement* head, Gdiplus::Graphics* g);
        const char* origin;
    };
    const Row rows[] = {
        {"RedrawAreaRight", [](CRecordingElement* e, Gdiplus::Graphics* g) { e->RedrawAreaRight(nullptr, g, 10, 20, 64, 48, 8, 0); }, "10,20 s8"},
        {"DrawCustomRight", [](CRecordingElement* e, Gdiplus::Graphics* g) { e->DrawCustomRight(-1.5f, 0.0f, nullptr, g, 10.0f, 0); }, "-15,0 s10"},
        {"DrawCustomRight truncates", [](CRecordingElement* e, Gdiplus::Graphics* g) { e->DrawCustomRight(2.35f, -0.79f, nullptr, g, 10.0f, 0); }, "23,-7 s10"},
        {"DrawCustom2Right", [](CRecordingElement* e, Gdiplus::Graphics* g) { e->DrawCustom2Right(nullptr, g, 6, 0); }, "0,0 s6"},
    };
    for (const Row& row : rows) {
        c.journal.clear();
        row.run(a, g);
        const std::string tail = std::string(row.origin) + " t0,0";
        EXPECT_EQ((ChainJournal{"A draw " + tail, "B draw " + tail}), c.journal) << row.pass;
    }
}

TEST(DrawChain, AnAreaLandsAtItsScaledPlaceLessTheOrigin)
{
    GdiplusSession gdiplus;
    Chain c;
    auto* a = c.Element("A");
    a->m_fill = 0xFF30C060;
    const float area[4] = {2.0f, 3.0f, 4.0f, 1.0f};
    std::copy(area, area + 4, a->m_area);
    c.b.Link(c.view, 0, a, 0);
    TestCanvas canvas(60, 30, 0xFF000000);
    c.view->DrawViewChain(nullptr, canvas.Graphics(), 10, 20, 60, 30, 8);
    // (2, 3, 4, 1) at scale 8 less (10, 20): the pixels (6, 4) to (37, 11).
    EXPECT_EQ(32 * 8, canvas.CountMatching(0, 0, 60, 30, 0xFF30C060, 4));
    EXPECT_TRUE(PixelNear(canvas, 6, 4, 0xFF30C060));
    EXPECT_TRUE(PixelNear(canvas, 37, 11, 0xFF30C060));
    EXPECT_TRUE(PixelNear(canvas, 5, 4, 0xFF000000));
    EXPECT_TRUE(PixelNear(canvas, 38, 12, 0xFF000000));
}

// An element below an element whose input meets three outputs: every receiver gets its own
// copy with the asker's bounds, although each moves the copy it is given.
TEST(DrawChain, ARedrawRegionTravelsUpWithItsOwnCopyPerLink)
{
    GdiplusSession gdiplus;
    Chain c;
    auto* top = c.Element("Top");
    auto* asker = c.Element("Asker");
    c.b.Link(top, 0, asker, 0);
    CRegionReceiver* receivers[3];
    for (CRegionReceiver*& r : receivers) {
        r = c.b.Add<CRegionReceiver>(c.b.Root(), c.b.Record("Receiver", {}, {"modviewOutput"}));
        c.b.Link(r, 0, top, 0);
    }
    asker->AskRedraw(1.0f, 2.0f, 3.0f, 4.0f);
    for (CRegionReceiver* r : receivers) {
        ASSERT_EQ(1u, r->m_bounds.size());
        EXPECT_EQ(1.0f, r->m_bounds[0].X);
        EXPECT_EQ(2.0f, r->m_bounds[0].Y);
        EXPECT_EQ(3.0f, r->m_bounds[0].Width);
        EXPECT_EQ(4.0f, r->m_bounds[0].Height);
    }

    asker->AskRedrawAll();
    for (CRegionReceiver* r : receivers)
        EXPECT_EQ(1, r->m_wholeRedraws);

    // An element whose modview input has no link asks nobody.
    auto* loose = c.Element("Loose");
    loose->AskRedraw(0.0f, 0.0f, 1.0f, 1.0f);
    loose->AskRedrawAll();
    EXPECT_EQ(1u, receivers[0]->m_bounds.size());
}

TEST(DrawChain, MouseEventsTravelDownInLinkOrderFromTheHead)
{
    GdiplusSession gdiplus;
    Chain c;
    auto* a = c.Element("A");
    auto* bElement = c.Element("B");
    auto* cElement = c.Element("C");
    c.b.Link(c.view, 0, a, 0);
    c.b.Link(a, 0, bElement, 0);
    c.b.Link(c.view, 0, cElement, 0);
    TestCanvas canvas(10, 10);
    EXPECT_FALSE(c.view->SendViewMouseEvent(nullptr, 2, POINT{20, 30}, 2.5625f, 3.8125f, canvas.Graphics(), 8));
    const ChainJournal expected = {"A mouse 2 (20;30) 2.5625,3.8125", "B mouse 2 (20;30) 2.5625,3.8125",
                                   "C mouse 2 (20;30) 2.5625,3.8125"};
    EXPECT_EQ(expected, c.journal);
}

TEST(DrawChain, TheLargestAreaGrowsAlongElementsWithAnAreaAndStopsAtOthers)
{
    Chain c;
    auto* arc = c.Element("Arc");
    auto* text = c.Element("Text");
    auto* plain = c.Element("Plain");
    auto* hidden = c.Element("Hidden");
    const float arcArea[4] = {1.0f, 1.0f, 2.0f, 2.0f};
    const float textArea[4] = {0.0f, 5.0f, 3.0f, 1.0f};
    const float hiddenArea[4] = {-50.0f, -50.0f, 200.0f, 200.0f};
    std::copy(arcArea, arcArea + 4, arc->m_area);
    std::copy(textArea, textArea + 4, text->m_area);
    std::copy(hiddenArea, hiddenArea + 4, hidden->m_area);
    arc->m_hasArea = text->m_hasArea = hidden->m_hasArea = true;
    c.b.Link(arc, 0, text, 0);
    c.b.Link(text, 0, plain, 0);
    c.b.Link(plain, 0, hidden, 0);
    float left = 1000.0f, top = 1000.0f, right = -1000.0f, bottom = -1000.0f;
    arc->GetMaxAreaRight(&left, &top, &right, &bottom, 0);
    EXPECT_EQ(0.0f, left);
    EXPECT_EQ(1.0f, top);
    EXPECT_EQ(3.0f, right);
    EXPECT_EQ(6.0f, bottom);
}

}
