// Module levels and modules: lists, deletion of the selection, searches, broadcasts, the
// module box and hit tests.
#include <gtest/gtest.h>

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include <climits>
#include <cmath>
#include "engine/ViewBase.h"
#include "frontpanel/InstAreaExtOut.h"
#include "frontpanel/InstModStart.h"
#include "frontpanel/InstModStart2.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// Builds small networks with SchematicBuilder and checks what the calls on levels and modules
// leave behind. Components are added first, then links between their pins by index; after that
// come calls on the root, a module or the synth, and the lists, pointers or recorded texts are
// read back. Two kinds of probe component show what arrives: one counts broadcasts, the other
// keeps a text of the calls it gets. Each test has its own builder, from the fixture or as a
// local, so no network carries over.
class CPlain : public CInst {
public:
    using CInst::CInst;
};

// Counts the broadcasts that reach it.
class CBroadcastProbe : public CInst {
public:
    using CInst::CInst;
    int m_init = 0;
    int m_hide = 0;
    int m_close = 0;
    void InitValues() override { ++m_init; }
    void HideWindowControls() override { ++m_hide; }
    void CloseWindowControls(DWORD) override { ++m_close; }
    // Adding itself makes the list show the order of the visits, which the counters cannot tell.
    void AddToParamList(CObArray* list) override { list->Add(this); }
};

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two name lists are the inputs and the outputs. pRecord has one output and no input,
        // cRecord the reverse, so links in these tests run from a pRecord component to a cRecord
        // one.
        pRecord = b.Record("P", {}, {"floatOutput"});
        cRecord = b.Record("C", {"floatInput"}, {});
    }
    SchematicBuilder b;
    CSymbol* pRecord = nullptr;
    CSymbol* cRecord = nullptr;
};

TEST_F(LevelTest, RemoveLinkOfAnUnknownLinkChangesNothing)
{
    CSchematic* level = b.Root()->GetSchematic();
    // It lives on the stack and never enters a list, so RemoveLink must leave it alone: deleting
    // it would free memory that new did not allocate.
    CLink stranger(b.Root());
    level->RemoveLink(&stranger);
    EXPECT_EQ(0, level->m_links.GetSize());
    auto* p = b.Add<CPlain>(b.Root(), pRecord);
    auto* c = b.Add<CPlain>(b.Root(), cRecord);
    CLink* link = b.Link(p, 0, c, 0);
    level->RemoveLink(&stranger);
    ASSERT_EQ(1, level->m_links.GetSize());
    EXPECT_EQ(link, level->m_links.GetAt(0));
}

TEST_F(LevelTest, RemoveAllLinksDetachesBothEnds)
{
    auto* p = b.Add<CPlain>(b.Root(), pRecord);
    auto* c = b.Add<CPlain>(b.Root(), cRecord);
    b.Link(p, 0, c, 0);
    // A second link between the same two pins: a removal that skipped an item after each deletion
    // would leave one behind.
    b.Link(p, 0, c, 0);
    b.Root()->GetSchematic()->RemoveAllLinks();
    EXPECT_EQ(0, b.Root()->GetSchematic()->m_links.GetSize());
    EXPECT_EQ(0, p->GetOutput(0)->GetLinkCount());
    EXPECT_EQ(0, c->GetInput(0)->GetLinkCount());
    EXPECT_EQ(2, b.Root()->GetSchematic()->m_insts.GetSize());
}

TEST_F(LevelTest, DeleteSelectedTakesAdjacentComponentsAndHalfLinks)
{
    CInst* a = b.Add<CPlain>(b.Root(), pRecord);
    CInst* s1 = b.Add<CPlain>(b.Root(), cRecord);
    CInst* s2 = b.Add<CPlain>(b.Root(), cRecord);
    CInst* z = b.Add<CPlain>(b.Root(), cRecord);
    b.Link(a, 0, z, 0);
    // Without its input this link has a start but no end. DeleteSelected has to drop it although
    // neither a nor z is selected.
    CLink* half = b.Link(a, 0, z, 0);
    half->SetInput(nullptr);
    // s1 and s2 sit at the neighbouring indices 1 and 2. Removing index 1 moves s2 down to 1, so a
    // loop that then went on to 2 would miss it.
    s1->m_bSelected = 1;
    s2->m_bSelected = 1;
    b.Root()->DeleteSelected();
    CSchematic* level = b.Root()->GetSchematic();
    ASSERT_EQ(2, level->m_insts.GetSize());
    EXPECT_EQ(a, level->m_insts.GetAt(0));
    EXPECT_EQ(z, level->m_insts.GetAt(1));
    ASSERT_EQ(1, level->m_links.GetSize());
    // Two links were made at this output and one is left, so the dropped half link may not stay
    // registered at the pin.
    EXPECT_EQ(1, a->GetOutput(0)->GetLinkCount());
}

TEST_F(LevelTest, DeletingTheModuleStartsClearsTheirRegistrations)
{
    CInstModule* m = b.AddModule(b.Root());
    // The module points to its two starts while the level's list holds the same objects. Deleting
    // through the list must also clear the matching pointer, or it would dangle.
    m->m_pModStart = b.Add<CInstModStart>(m, nullptr);
    m->m_pPanelStart = b.Add<CInstModStart2>(m, nullptr);
    // The starts are selected one at a time, which shows that each deletion clears its own pointer
    // and leaves the other as it was.
    m->m_pModStart->m_bSelected = 1;
    m->DeleteSelected();
    EXPECT_EQ(nullptr, m->m_pModStart);
    EXPECT_NE(nullptr, m->m_pPanelStart);
    m->m_pPanelStart->m_bSelected = 1;
    m->DeleteSelected();
    EXPECT_EQ(nullptr, m->m_pPanelStart);
}

TEST_F(LevelTest, FindCtrlByIdSearchesDepthFirstInListOrder)
{
    CInstModule* outer = b.AddModule(b.Root());
    CInstModule* inner = b.AddModule(outer);
    // The component lies two modules below the root, so both the root and the synth have to search
    // through nested levels to find it.
    CInst* deep = b.Add<CPlain>(inner, nullptr);
    deep->controlId = 42;
    EXPECT_EQ(deep, b.Root()->FindControl(42));
    EXPECT_EQ(deep, b.Synth().FindControl(42));
    // The same id again, directly in the root's level but behind outer in the list. A search that
    // finished a level before entering its modules would answer this one.
    CInst* later = b.Add<CPlain>(b.Root(), nullptr);
    later->controlId = 42;
    EXPECT_EQ(deep, b.Root()->FindControl(42)); // the module comes first in list order
    CInst* early = b.Add<CPlain>(outer, nullptr);
    early->controlId = 7;
    EXPECT_EQ(nullptr, b.Root()->FindControl(8));
}

TEST_F(LevelTest, BroadcastsReachNestedLevelsExceptHideAndShow)
{
    auto* top = b.Add<CBroadcastProbe>(b.Root(), nullptr);
    CInstModule* m = b.AddModule(b.Root());
    auto* nested = b.Add<CBroadcastProbe>(m, nullptr);
    auto* last = b.Add<CBroadcastProbe>(b.Root(), nullptr);
    // InitValues and CloseWindowControls go down into m, while HideLevelControls stays in the
    // root's own level, so nested keeps m_hide at 0.
    b.Root()->InitValues();
    b.Synth().CloseWindowControls();
    b.Root()->HideLevelControls();
    EXPECT_EQ(1, top->m_init);
    EXPECT_EQ(1, nested->m_init);
    EXPECT_EQ(1, nested->m_close);
    EXPECT_EQ(1, top->m_hide);
    EXPECT_EQ(0, nested->m_hide);
    CObArray params;
    b.Synth().CollectParameters(&params);
    // The expected order is top, nested, last: what m contains is gathered at m's place in the
    // list, not after the root's level.
    ASSERT_EQ(3, params.GetSize());
    EXPECT_EQ(top, params.GetAt(0));
    EXPECT_EQ(nested, params.GetAt(1));
    EXPECT_EQ(last, params.GetAt(2));
}

TEST_F(LevelTest, ListRowsAdvanceBySixteenPerComponent)
{
    for (int i = 0; i < 3; ++i)
        b.Add<CPlain>(b.Root(), nullptr);
    // The position goes in by reference and comes back advanced: three components at 16 each take
    // py from 30 to 78, and px keeps its 20.
    int px = 20, py = 30;
    b.Root()->GetSchematic()->DrawListRow(nullptr, px, py);
    EXPECT_EQ(20, px);
    EXPECT_EQ(78, py);
}

TEST_F(LevelTest, FindersAnswerTheFirstHit)
{
    // Both components have the same place and the same pins, so either input would fit the point
    // (5, 7) and the first in the list must win. With no outputs in cRecord, the output search
    // answers null there.
    auto* c1 = b.Add<CPlain>(b.Root(), cRecord, 5, 5);
    b.Add<CPlain>(b.Root(), cRecord, 5, 5);
    EXPECT_EQ(c1->GetInput(0), b.Root()->FindChildInputAt(5, 7));
    EXPECT_EQ(nullptr, b.Root()->FindChildOutputAt(5, 7));
}

// ---- Module box and hit tests ----

TEST(ModuleNames, ModulesAreNumberedInTheirParentsLevel)
{
    SchematicBuilder b;
    CInstModule* m1 = b.AddModule(b.Root());
    CInstModule* m2 = b.AddModule(b.Root());
    CInstModule* m3 = b.AddModule(b.Root());
    EXPECT_EQ(CString("module3"), m3->GetName());
    // With module1 and module3 left, the next module takes the free number 2. Numbering by the
    // count of modules would give module3, a name already in use.
    m2->m_bSelected = 1;
    b.Root()->DeleteSelected();
    EXPECT_EQ(CString("module2"), b.AddModule(b.Root())->GetName());
    EXPECT_EQ(CString("root:module1"), m1->GetFullName());
    EXPECT_EQ(3, m1->GetEditKind());
    EXPECT_EQ(3, m1->MapEditCode(2));
    EXPECT_TRUE(m1->IsModule());
}

TEST(ModuleBox, WithoutConnectorsOrAreaSource)
{
    GdiplusSession gdiplus;
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root(), 10, 20);
    // The bottom depends on whether the module was drawn: 20 + 4 = 24 before, and 20 + 2 = 22 once
    // DrawContent has worked out the height.
    EXPECT_EQ(24, m->GetBottom());
    TestCanvas canvas(300, 300);
    m->DrawContent(canvas.Graphics(), 10);
    EXPECT_EQ(2, m->m_boxHeight);
    EXPECT_EQ(3, m->m_box[3]);
    EXPECT_EQ(22, m->GetBottom());
    EXPECT_EQ(16, m->GetRight());
}

TEST(ModuleBox, HitTestIncludesTheEdgesAndThePanelSymbolNeverHits)
{
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root(), 10, 10);
    // m_box = {-1, 0, 6, 6}: pixels 90 … 150 across and 100 … 160 down at zoom 10.
    EXPECT_TRUE(m->HitTestSymbol(90, 100, 10));
    // The left edge is (10 - 1) * 10 = 90 and the width 6 * 10 = 60. Both ends count as hits, so
    // 90 and 150 answer true, and one pixel further out, 89 or 151, answers false.
    EXPECT_TRUE(m->HitTestSymbol(150, 160, 10));
    EXPECT_FALSE(m->HitTestSymbol(151, 160, 10));
    EXPECT_FALSE(m->HitTestSymbol(89, 100, 10));
    // This point lies inside the box, yet the panel variant answers false.
    EXPECT_FALSE(m->HitTestPanelSymbol(100, 100, 10));
    EXPECT_FALSE(m->HitTestPanelSymbol(0, 0, 10));
}

// An area producer for the box sizing.
class CAreaProbe : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
};

TEST(ModuleBox, TheAreaSourceSizesTheBoxAndBadFloatsStayDefined)
{
    GdiplusSession gdiplus;
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root(), 10, 10);
    CSymbol* areaRecord = b.Record("AreaSource", {}, {"areaOutput"});
    CSymbol* extRecord = b.Record("AreaExtOut", {"areaInput"}, {});
    auto* source = b.Add<CAreaProbe>(m, areaRecord);
    auto* ext = b.Add<CInstAreaExtOut>(m, extRecord);
    // The link is what makes source the area source of m: drawing m takes the box from the four
    // values set below.
    b.Link(source, 0, ext, 0);
    // Fractions are cut towards zero: 1.9 gives 1, -2.5 gives -2 and 8.2 gives 8. Rounding down
    // would turn -2.5 into -3.
    source->m_area[0] = 1.9f;
    source->m_area[1] = -2.5f;
    source->m_area[2] = 8.2f;
    source->m_area[3] = 0.05f; // below 0.1: 4.0
    TestCanvas canvas(300, 300);
    m->DrawContent(canvas.Graphics(), 10);
    EXPECT_EQ(1, m->m_box[0]);
    EXPECT_EQ(-2, m->m_box[1]);
    EXPECT_EQ(8, m->m_box[2]);
    EXPECT_EQ(4, m->m_box[3]);
    // Casting NaN or 1e20 straight to int is undefined in C++, so the conversion has to catch
    // them: NaN becomes 0 and 1e20 stops at INT_MAX. The box is worked out while drawing, hence
    // the second DrawContent.
    source->m_area[0] = std::nanf("");
    source->m_area[2] = 1e20f;
    m->DrawContent(canvas.Graphics(), 10);
    EXPECT_EQ(0, m->m_box[0]);
    EXPECT_EQ(INT_MAX, m->m_box[2]);
}

TEST(ModuleFront, HitTestFrontIsFalseWithoutModStartOrFigures)
{
    GdiplusSession gdiplus;
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root());
    CViewBase view;
    view.m_viewName = "sch";
    TestCanvas canvas(50, 50);
    EXPECT_FALSE(m->HitTestFront(&view, canvas.Graphics(), 1, 1, 10));
    CSymbol* startRecord = b.Record("ModStart", {"paramInput", "triggerInput", "triggerInput"}, {"modOutput"});
    // From here on m has a start, but nothing is linked to its output. The answer has to stay
    // false, as it was without a start, under each of the three view names tried.
    m->m_pModStart = b.Add<CInstModStart>(m, startRecord);
    EXPECT_FALSE(m->HitTestFront(&view, canvas.Graphics(), 1, 1, 10));
    view.m_viewName = "front";
    EXPECT_FALSE(m->HitTestFront2(&view, canvas.Graphics(), 1, 1, 10));
    view.m_viewName = "other";
    EXPECT_FALSE(m->HitTestFront(&view, canvas.Graphics(), 1, 1, 10));
    EXPECT_EQ(nullptr, b.Root()->FindModuleAt(&view, canvas.Graphics(), 1, 1, 10));
}

TEST(ModuleFront, ModStartSendsTheHitTestAndViewRequestsDownItsOutput)
{
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root(), 3, 4);
    CSymbol* startRecord = b.Record("ModStart", {"paramInput", "triggerInput", "triggerInput"}, {"modOutput"});
    CSymbol* viewsRecord = b.Record("ModViews", {"modInput"}, {});
    m->m_pModStart = b.Add<CInstModStart>(m, startRecord);
    auto* views = b.Add<CRecordingInst>(m, viewsRecord);
    // This link is the path of the requests: m hands them to its start, the start sends them out
    // of output 0, and views records them.
    b.Link(m->m_pModStart, 0, views, 0);
    CViewBase view;
    view.m_viewName = "sch";
    m->HitTestFront(&view, nullptr, 0, 0, 10);
    ASSERT_EQ(1u, views->m_calls.size());
    // A find result of 0 checks only how the recorded text begins: the module's position 3 and 4,
    // the zoom and the view name. The remaining arguments are left open.
    EXPECT_EQ(0u, views->Last().find("HitTestRight(3,4,10,\"sch\","));
    m->ModViewHook(1, 2, 3, 4);
    EXPECT_EQ("ModViewRight(1,2,3,4) @0", views->Last());
}

TEST(ModulePanel, DrawPanelOnlyWhenTheParentIsTheViewModule)
{
    SchematicBuilder b;
    CInstModule* m = b.AddModule(b.Root(), 3, 4);
    CInstModule* deeper = b.AddModule(m);
    CSymbol* startRecord = b.Record("ModStart2", {"modviewInput"}, {"modviewOutput"});
    CSymbol* chainRecord = b.Record("Chain", {"modviewInput"}, {});
    // Both modules get the same start and recorder, so what still sets them apart is the parent:
    // the root for m, and m for deeper.
    for (CInstModule* module : {m, deeper}) {
        module->m_pPanelStart = b.Add<CInstModStart2>(module, startRecord);
        auto* chain = b.Add<CRecordingInst>(module, chainRecord);
        b.Link(module->m_pPanelStart, 0, chain, 0);
    }
    // m's level lists deeper, the start and the recorder, which puts the recorder at 2; deeper's
    // level has only the last two, so it is at 1. The casts rely on this order of adding.
    auto* mChain = static_cast<CRecordingInst*>(m->GetSchematic()->m_insts.GetAt(2));
    auto* deepChain = static_cast<CRecordingInst*>(deeper->GetSchematic()->m_insts.GetAt(1));
    m->DrawPanel(nullptr, 3.0f, 4.0f, nullptr, 10);
    EXPECT_EQ("DrawCustomRight(-3,-4,p0,p0,10) @0", mChain->Last());
    b.Root()->DrawPanelChildren(nullptr, nullptr, 10);
    // Drawing the root's children gives m's recorder its second call. deeper's stays empty because
    // its parent is m, not the root.
    EXPECT_EQ(2u, mChain->m_calls.size());
    EXPECT_TRUE(deepChain->m_calls.empty());
    // The event reaches the recorder although the answer is false, so false does not mean that
    // nothing was sent.
    EXPECT_FALSE(m->SendMouseEvent(nullptr, 0, POINT{1, 2}, 0.5f, 0.5f, nullptr, 10));
    EXPECT_EQ("MouseEventRight(p0,0,(1;2),0.5,0.5,p0,10) @0", mChain->Last());
}

TEST(ModuleFront, AbsoluteFrontPositionLeavesOutTheRoot)
{
    SchematicBuilder b;
    // This 50 must not show in the results: inner gives 3 + 10 = 13 across and takes its 4 down
    // from m alone, and the root itself answers 0.
    b.Root()->m_frontX = 50;
    CInstModule* m = b.AddModule(b.Root());
    CInstModule* inner = b.AddModule(m);
    m->m_frontX = 3;
    m->m_frontY = 4;
    inner->m_frontX = 10;
    EXPECT_EQ(0.0f, b.Root()->GetFrontAbsX());
    EXPECT_EQ(13.0f, inner->GetFrontAbsX());
    EXPECT_EQ(4.0f, inner->GetFrontAbsY());
}

}
