// Drawing elements, transforms and producers case by case: the redraw each input event
// asks for, pixels at a pass's origin and scale, the origins a module pass gives, the
// hit test of the rounded rectangle, the grid's lines, the graph's segments, the turns and
// moves of the transforms, and what the pen, font, format, colour and area producers answer.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include <vector>
#include "frontpanel/InstAreaExtOut.h"
#include "frontpanel/InstDrawArc.h"
#include "frontpanel/InstDrawBitmap.h"
#include "frontpanel/InstDrawDefText.h"
#include "frontpanel/InstDrawFRRect.h"
#include "frontpanel/InstDrawFill.h"
#include "frontpanel/InstDrawGraph.h"
#include "frontpanel/InstDrawGrid.h"
#include "frontpanel/InstDrawLine.h"
#include "frontpanel/InstDrawRRect.h"
#include "frontpanel/InstDrawRotate.h"
#include "frontpanel/InstDrawText.h"
#include "frontpanel/InstDrawTranspose.h"
#include "tests/frontpanel/ElementBench.h"

namespace {

constexpr Gdiplus::ARGB kBlack = 0xFF000000;
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kRed = 0xFFFF0000;

// A DrawRotate on the bench about the centre (x, y) by the angle, radius unlinked.
CInstDrawRotate* AddRotate(ElementBench& bench, float x, float y, float angle)
{
    // Input 4, the radius, gets no source here; the one test that needs a radius links its own.
    // Inputs 1 to 3 are the centre's x, the centre's y and the angle in degrees, so a caller that
    // adds a source of its own must use input 4.
    auto* rotate = bench.Element<CInstDrawRotate>(kRotateInputs);
    bench.FloatSource(rotate, 1, x);
    bench.FloatSource(rotate, 2, y);
    bench.FloatSource(rotate, 3, angle);
    return rotate;
}

// A DrawTranspose on the bench by the offset (x, y).
CInstDrawTranspose* AddTranspose(ElementBench& bench, float x, float y)
{
    auto* transpose = bench.Element<CInstDrawTranspose>(kTransposeInputs);
    bench.FloatSource(transpose, 1, x);
    bench.FloatSource(transpose, 2, y);
    return transpose;
}

// The element of a row made on the bench with its area at its Area input: the area source.
using MakeElement = std::function<CInst*(ElementBench&, CRecordingInst** area)>;

// Builds a factory instead of an element, because each row of a table needs its element on a fresh
// bench made later inside the loop. An areaInput of 0 means the element has no area: input 0 is
// the chain input, so it can never be an area's.
template <typename T>
MakeElement With(const std::vector<const char*>& inputs, int areaInput, std::vector<const char*> outputs = {"modviewOutput"})
{
    // The lists are captured by copy. The factory is kept in a row and called after With has
    // returned, when a reference to the default outputs argument would be dangling.
    return [inputs, areaInput, outputs](ElementBench& bench, CRecordingInst** area) -> CInst* {
        T* element = bench.Element<T>(inputs, outputs);
        // Without an area input *area is not written at all, so the caller has to set it to
        // nullptr first and test it before use, as the redraw test does for Fill and Grid.
        if (areaInput > 0)
            *area = bench.AreaSource(element, areaInput, 1.25f, 2.5f, 3.5f, 4.75f);
        return element;
    };
}

// The row's element made on the bench and drawn once by a full pass at zoom 10.
CInst* MadeAndDrawn(ElementBench& bench, const MakeElement& make, CRecordingInst** area)
{
    // The full pass matters for its side effect: elements remember the area they were last drawn
    // with, and a later event asks for that old area. The canvas ends with this function, which is
    // fine because later requests travel up to the receiver and not to the canvas.
    CInst* element = make(bench, area);
    TestCanvas canvas(80, 80, 0xFF000000);
    bench.Draw(element, canvas, 0, 0, 10);
    return element;
}

// Drawn once with the area A = (1.25, 2.5, 3.5, 4.75), then the area source changed to
// B = (2, 3, 4, 5) and an event sent at one input: the regions asked for, in order.
struct RedrawRow {
    // Used only in the failure message; several rows share one name, so the message adds the
    // input.
    const char* element;
    MakeElement make;
    int input;
    // Compared in full and in order, so an extra request fails as much as a missing one. An empty
    // list means the event must ask for nothing.
    std::vector<std::string> requests;
};

// An event at the area input asks for the old area and then the new, so that both the place left
// and the place taken are repainted. An event at another input asks for one area: the remembered
// one, as in the Arc and Line rows giving A, or one read afresh, as in the DefText and Graph rows
// giving B at input 1. Fill and Grid have no area and ask for the whole panel.
TEST(ElementCases, EachInputEventAsksForTheRedrawItsElementsRuleGives)
{
    const std::string a = "1.25,2.5,3.5,4.75";
    const std::string b = "2,3,4,5";
    // A with each number cut to a whole, which is how DefText asks for its old area. Text first
    // grows the area by 1 on each side and then cuts: (1.25 - 1, 2.5 - 1, 3.5 + 2, 4.75 + 2) =
    // (0.25, 1.5, 5.5, 6.75) gives "0,1,5,6", and B gives "1,2,6,7".
    const std::string wholeA = "1,2,3,4";
    // The bitmap rows have no picture at their bitmap input, so the draw leaves no old area
    // behind: the first region is empty and reads "0,0,0,0", and only the second is B.
    const RedrawRow rows[] = {
        {"Arc", With<CInstDrawArc>(kArcInputs, 1), 1, {a, b}},
        {"Arc", With<CInstDrawArc>(kArcInputs, 1), 2, {a}},
        {"Arc", With<CInstDrawArc>(kArcInputs, 1), 4, {a}},
        {"DefText", With<CInstDrawDefText>(kDefTextInputs, 2), 2, {wholeA, b}},
        {"DefText", With<CInstDrawDefText>(kDefTextInputs, 2), 1, {b}},
        {"Fill", With<CInstDrawFill>(kFillInputs, 0), 1, {"all"}},
        {"Fill", With<CInstDrawFill>(kFillInputs, 0), 0, {"all"}},
        {"FRRect", With<CInstDrawFRRect>(kRectInputs, 1, kRectOutputs), 1, {a, b}},
        {"FRRect", With<CInstDrawFRRect>(kRectInputs, 1, kRectOutputs), 2, {a}},
        {"FRRect", With<CInstDrawFRRect>(kRectInputs, 1, kRectOutputs), 0, {}},
        {"RRect", With<CInstDrawRRect>(kRRectInputs, 1, kRectOutputs), 1, {a, b}},
        {"RRect", With<CInstDrawRRect>(kRRectInputs, 1, kRectOutputs), 2, {a}},
        {"RRect", With<CInstDrawRRect>(kRRectInputs, 1, kRectOutputs), 0, {}},
        {"Graph", With<CInstDrawGraph>(kGraphInputs, 2), 2, {a, b}},
        {"Graph", With<CInstDrawGraph>(kGraphInputs, 2), 1, {b}},
        {"Graph", With<CInstDrawGraph>(kGraphInputs, 2), 3, {a}},
        {"Graph", With<CInstDrawGraph>(kGraphInputs, 2), 0, {}},
        {"Grid", With<CInstDrawGrid>(kGridInputs, 0), 1, {"all"}},
        {"Grid", With<CInstDrawGrid>(kGridInputs, 0), 0, {}},
        {"Text", With<CInstDrawText>(kTextInputs, 3), 3, {"0,1,5,6", "1,2,6,7"}},
        {"Text", With<CInstDrawText>(kTextInputs, 3), 4, {"0,1,5,6"}},
        {"Text", With<CInstDrawText>(kTextInputs, 3), 1, {"0,1,5,6"}},
        {"Line", With<CInstDrawLine>(kLineInputs, 1), 1, {a, b}},
        {"Line", With<CInstDrawLine>(kLineInputs, 1), 2, {a}},
        {"Bitmap without an image", With<CInstDrawBitmap>(kBitmapInputs, 2), 2, {"0,0,0,0", b}},
        {"Bitmap without an image", With<CInstDrawBitmap>(kBitmapInputs, 2), 1, {}},
    };
    // Declared before the loop so that it is destroyed last. Benches, canvases and the GDI+
    // objects they hold all end inside the loop, and GDI+ has to be running until the last of them
    // is gone.
    GdiplusSession gdiplus;
    for (const RedrawRow& row : rows) {
        ElementBench bench;
        CRecordingInst* area = nullptr;
        CInst* element = MadeAndDrawn(bench, row.make, &area);
        // Null for the rows made with area input 0. For the others the source now answers B, while
        // the element still remembers A from the pass; that difference is what tells a remembered
        // area from one read afresh.
        if (area) {
            const float next[4] = {2.0f, 3.0f, 4.0f, 5.0f};
            std::copy(next, next + 4, area->m_area);
        }
        // Drops whatever building and drawing asked for, so that the comparison sees the event's
        // requests alone.
        bench.ClearRequests();
        element->TriggerId(nullptr, 1, row.input);
        EXPECT_EQ(row.requests, bench.Requests()) << row.element << " at input " << row.input;
    }
}

// Neither element is drawn here, so the remembered area can only come from events. The source
// answers (2, 3, 4, 5) at the event on input 1 and (6, 7, 1, 1) at the event on input 2; the
// second event must name the first of these as its old area.
TEST(ElementCases, AReadAtTheGraphsAndTheBitmapsOtherInputBecomesTheirNextOldArea)
{
    GdiplusSession gdiplus;
    for (bool graph : {true, false}) {
        ElementBench bench;
        CRecordingInst* area = nullptr;
        CInst* element = graph ? With<CInstDrawGraph>(kGraphInputs, 2)(bench, &area)
                               : With<CInstDrawBitmap>(kBitmapInputs, 2)(bench, &area);
        // The graph's points and the bitmap's picture both sit at input 1 of their connector
        // lists, and the area sits at input 2 of both.
        const int other = graph ? 1 : 1;
        const float next[4] = {2.0f, 3.0f, 4.0f, 5.0f};
        std::copy(next, next + 4, area->m_area);
        element->TriggerId(nullptr, 1, other);
        const float last[4] = {6.0f, 7.0f, 1.0f, 1.0f};
        std::copy(last, last + 4, area->m_area);
        // Requests of the first event are dropped: the graph asks for its area there, while a
        // bitmap without a picture asks for nothing yet still reads the area.
        bench.ClearRequests();
        element->TriggerId(nullptr, 1, 2);
        const std::string old = graph ? "2,3,4,5" : "2,3,4,5";
        EXPECT_EQ((std::vector<std::string>{old, "6,7,1,1"}), bench.Requests()) << (graph ? "graph" : "bitmap");
        // The bitmap leaves its last area to the next draw: the same event asks the same again.
        bench.ClearRequests();
        element->TriggerId(nullptr, 1, 2);
        // The graph stored (6, 7, 1, 1) at the event just before, so old and new are now the same
        // region and it is asked for twice. The bitmap still holds (2, 3, 4, 5).
        const std::string again = graph ? "6,7,1,1" : "2,3,4,5";
        EXPECT_EQ((std::vector<std::string>{again, "6,7,1,1"}), bench.Requests()) << (graph ? "graph" : "bitmap");
    }
}

// A pixel is the grid value times the zoom less the origin: x = 2 * 8 - 10 = 6 and y = 3 * 8 - 20
// = 4, while the size is only scaled, 4 * 8 = 32 by 1 * 8 = 8. The origin is therefore in pixels,
// not in grid units.
TEST(ElementCases, APassWithOriginTenTwentyAndScaleEightFillsTheAreaLessTheOrigin)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* rect = bench.Element<CInstDrawFRRect>(kRectInputs, kRectOutputs);
    bench.AreaSource(rect, 1, 2.0f, 3.0f, 4.0f, 1.0f);
    bench.Colour(rect, 2, 255, 255, 0, 0);
    TestCanvas canvas(60, 30, kBlack);
    bench.Draw(rect, canvas, 10, 20, 8);
    // The pixel rectangle (6, 4, 32, 8), with corners of radius 4 (6, 4 lies in one).
    struct Probe {
        int x, y;
        Gdiplus::ARGB colour;
    };
    // The rectangle ends at x = 38 and y = 12. The corner radius is half the height, so both ends
    // are half circles with centres at (10, 8) and (34, 8), which are probed as red. The black
    // probes lie just past each of the four sides, and the last one in the corner that the
    // rounding leaves out.
    const Probe probes[] = {{22, 8, kRed},   {10, 8, kRed},    {34, 8, kRed},   {4, 8, kBlack},
                            {39, 8, kBlack}, {22, 2, kBlack},  {22, 13, kBlack}, {6, 4, kBlack}};
    for (const Probe& probe : probes)
        EXPECT_TRUE(PixelNear(canvas, probe.x, probe.y, probe.colour));
}

// A module pass (DrawCustomRight) at grid origin (x, y) and scale: the origin VDraw gets.
struct CustomOrigin {
    float x;
    float y;
    float scale;
    // The recorder's line: its label, the origin in pixels, the scale after "s" and the shift of
    // the canvas transform after "t".
    const char* journal;
};

TEST(ElementCases, AModulePassDrawsAtTheTruncatedPixelsOfItsGridOrigin)
{
    // The origin is grid value times scale, cut toward zero. 1.55 * 10 = 15.5 gives 15, -0.19 * 10
    // = -1.9 gives -1 and -3 * 7.5 = -22.5 gives -22. Rounding down would give -2 and -23 in the
    // last two, and -1 instead of 0 for -0.05 * 10, so the negative rows tell the two apart.
    const CustomOrigin rows[] = {
        {-1.5f, 0.0f, 10.0f, "E draw -15,0 s10 t0,0"},  {1.55f, 2.0f, 10.0f, "E draw 15,20 s10 t0,0"},
        {-0.05f, -0.19f, 10.0f, "E draw 0,-1 s10 t0,0"}, {-3.0f, -2.0f, 7.5f, "E draw -22,-15 s7.5 t0,0"},
    };
    GdiplusSession gdiplus;
    for (const CustomOrigin& row : rows) {
        ElementBench bench;
        ChainJournal journal;
        auto* element = bench.Element<CRecordingElement>({"modviewInput"});
        element->m_pJournal = &journal;
        element->m_label = "E";
        auto* below = bench.Builder().Add<CRecordingElement>(bench.Builder().Root(),
                                                             bench.Builder().Record("Below", {"modviewInput"}, {}));
        below->m_pJournal = &journal;
        below->m_label = "B";
        bench.Builder().Link(element, 0, below, 0);
        TestCanvas canvas(8, 8);
        element->DrawCustomRight(row.x, row.y, &bench.View(), canvas.Graphics(), row.scale, 0);
        // An ASSERT, because the next lines index both entries. Their order also matters: the
        // element draws itself before it hands the pass to the one below.
        ASSERT_EQ(2u, journal.size());
        EXPECT_EQ(row.journal, journal[0]);
        // Swapping the one-letter label and comparing the rest shows that the element below gets
        // the same origin, scale and transform, without writing the numbers twice.
        EXPECT_EQ("B" + journal[0].substr(1), journal[1]) << "the same five arguments go on";
    }
    // The pass with the origin (0, 0).
    ElementBench bench;
    ChainJournal journal;
    auto* element = bench.Element<CRecordingElement>({"modviewInput"});
    element->m_pJournal = &journal;
    element->m_label = "E";
    TestCanvas canvas(8, 8);
    element->DrawCustom2Right(&bench.View(), canvas.Graphics(), 12, 0);
    EXPECT_EQ(std::vector<std::string>{"E draw 0,0 s12 t0,0"}, journal);
}

// The arc covers 1 to 3 both ways and the text 0 to 3 by 5 to 6, so together they give left 0, top
// 1, right 3, bottom 6. The line below the fill would stretch the box to -50 and 150; its absence
// from the result shows that the fill does not pass the request on.
TEST(ElementCases, TheLargestAreaOverAnArcAndATextAndItStopsAtAFill)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    SchematicBuilder& b = bench.Builder();
    auto* arc = bench.Element<CInstDrawArc>(kArcInputs);
    bench.AreaSource(arc, 1, 1.0f, 1.0f, 2.0f, 2.0f);
    auto* text = b.Add<CInstDrawText>(b.Root(), b.Record("Text", kTextInputs, {"modviewOutput"}));
    b.Link(arc, 0, text, 0);
    bench.AreaSource(text, 3, 0.0f, 5.0f, 3.0f, 1.0f);
    auto* fill = b.Add<CInstDrawFill>(b.Root(), b.Record("Fill", kFillInputs, {"modviewOutput"}));
    b.Link(text, 0, fill, 0);
    auto* line = b.Add<CInstDrawLine>(b.Root(), b.Record("Line", kLineInputs, {"modviewOutput"}));
    b.Link(fill, 0, line, 0);
    bench.AreaSource(line, 1, -50.0f, -50.0f, 200.0f, 200.0f);
    TestCanvas canvas(40, 40, kBlack);
    bench.Draw(arc, canvas, 0, 0, 10);
    // The box starts inside out, left beyond right and top beyond bottom, so that the first area
    // met replaces all four sides. Starting at zeros would hide a left or top greater than 0, such
    // as the arc's top of 1.
    float left = 1000.0f, top = 1000.0f, right = -1000.0f, bottom = -1000.0f;
    arc->GetMaxAreaRight(&left, &top, &right, &bottom, 0);
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f, 3.0f, 6.0f}), (std::vector<float>{left, top, right, bottom}));
}

// The rounded rectangle's hit test over the area (2, 2, 4, 4): the event, and whether it
// reaches the mouse output. Output 0 always gets it first.
struct HitRow {
    int code;
    float gx;
    float gy;
    bool hit;
};

// The area's edges do not count as inside: on 2 to 6, 2.0 and 6.0 miss while 2.01 and 5.99 hit.
// Codes 0, 1 and 3 are tested against the area; codes 2 and 4 reach the mouse output wherever the
// point is, as the rows at (-5, 3) and (100, 100) show.
TEST(ElementCases, TheRectanglesSendEventsInsideTheirAreaAndEveryMoveAndDragEnd)
{
    const HitRow rows[] = {
        {0, 2.0f, 3.0f, false}, {0, 2.01f, 3.0f, true},  {0, 6.0f, 3.0f, false}, {0, 5.99f, 5.99f, true},
        {1, 3.0f, 2.0f, false}, {1, 3.0f, 2.01f, true},  {3, 3.0f, 6.0f, false}, {3, 4.0f, 4.0f, true},
        {4, 100.0f, 100.0f, true}, {2, -5.0f, 3.0f, true}, {0, 1.0f, 1.0f, false}, {3, 7.0f, 4.0f, false},
    };
    GdiplusSession gdiplus;
    for (bool filled : {true, false}) {
        for (const HitRow& row : rows) {
            ElementBench bench;
            SchematicBuilder& b = bench.Builder();
            // The casts give both branches of the conditional one type; pointers to two different
            // element classes would not compile there.
            CInst* rect = filled ? static_cast<CInst*>(bench.Element<CInstDrawFRRect>(kRectInputs, kRectOutputs))
                                 : static_cast<CInst*>(bench.Element<CInstDrawRRect>(kRRectInputs, kRectOutputs));
            bench.AreaSource(rect, 1, 2.0f, 2.0f, 4.0f, 4.0f);
            ChainJournal journal;
            auto* below = b.Add<CRecordingElement>(b.Root(), b.Record("Below", {"modviewInput"}, {}));
            auto* mouse = b.Add<CRecordingElement>(b.Root(), b.Record("Mouse", {"mouseInput"}, {}));
            // One journal for both recorders, so it also shows the order between the two outputs:
            // the chain output's entry must come first.
            below->m_pJournal = mouse->m_pJournal = &journal;
            below->m_label = "below";
            mouse->m_label = "mouse";
            b.Link(rect, 0, below, 0);
            b.Link(rect, 1, mouse, 0);
            TestCanvas canvas(8, 8);
            // The pixel point (7, 9) has nothing to do with the grid point, which shows that the
            // hit test goes by the grid point, and that the pixel point is only carried along.
            rect->MouseEventRight(&bench.View(), row.code, POINT{7, 9}, row.gx, row.gy, canvas.Graphics(), 10, 0);
            ASSERT_GE(journal.size(), 1u);
            // Finding the text at position 0 is a test of the beginning only. What follows the
            // pixel point is left to the comparison of the two entries below.
            EXPECT_EQ(0u, journal[0].find("below mouse " + std::to_string(row.code) + " (7;9)"));
            EXPECT_EQ(row.hit ? 2u : 1u, journal.size())
                << (filled ? "FRRect" : "RRect") << " code " << row.code << " at " << row.gx << "," << row.gy;
            // Five letters are cut off because "below" has five, which leaves the arguments alone.
            // Both outputs must get identical ones.
            if (journal.size() == 2)
                EXPECT_EQ("mouse" + journal[0].substr(5), journal[1]);
        }
    }
}

// The spacing comes from the view's zoom of 8 although the pass brings 10. The first vertical line
// stands at -5, which is minus the remainder of the origin 13 by 8. The last one, i = 250, is at
// -5 + 2000 = 1995, still on the canvas, so only the first is lost; across, it is the last, 8 *
// 250 = 2000, that falls just outside.
TEST(ElementCases, TheGridDraws251LinesEachWayOnTheViewsZoomWhateverThePassesZoom)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* grid = bench.Element<CInstDrawGrid>(kGridInputs);
    TestCanvas canvas(2000, 2000, kBlack);
    // Set by hand, with the pass called directly. The bench's Draw sets the view's zoom to the
    // zoom of the pass, and then the two could not be told apart.
    bench.View().m_zoom = 8;
    grid->RedrawAreaRight(&bench.View(), canvas.Graphics(), 13, 0, 2000, 2000, 10, 0);
    // Vertical lines at -5 + 8i, i = 0 to 250: 250 of them on the canvas; horizontal ones
    // at 8j, j = 0 to 250: 250 on the canvas.
    int columns = 0;
    // Row 4 lies between the horizontal lines at 0 and 8, so only vertical lines can mark it; on a
    // horizontal line every column would count. Column 5, used for the rows below, lies between
    // the vertical lines at 3 and 11 in the same way.
    for (int x = 0; x < 2000; ++x)
        if (canvas.CountDiffering(x, 4, 1, 1, kBlack, 16) > 0)
            ++columns;
    int rows = 0;
    for (int y = 0; y < 2000; ++y)
        if (canvas.CountDiffering(5, y, 1, 1, kBlack, 16) > 0)
            ++rows;
    EXPECT_EQ(250, columns);
    EXPECT_EQ(250, rows);
    EXPECT_GT(canvas.CountDiffering(3, 4, 1, 1, kBlack, 16), 0);
    EXPECT_GT(canvas.CountDiffering(1995, 4, 1, 1, kBlack, 16), 0);
    // The 7 by 7 square from (4, 1) fills the whole cell between the lines at x = 3 and 11 and y =
    // 0 and 8, so the lines are one pixel wide and nothing is drawn between them.
    EXPECT_EQ(0, canvas.CountDiffering(4, 1, 7, 7, kBlack, 16));
    // The default pen: white at alpha 128 over black.
    EXPECT_TRUE(PixelNear(canvas, 3, 4, 0xFF808080, 12));
}

// A line from the area's top-left to its bottom-right corner with the default pen.
struct LineRow {
    float area[4];
    // A pixel at the middle of the expected line, searched with a tolerance of one pixel around
    // it, since smoothing and rounding may shift the ink.
    int on[2];
    int off[2];
};

TEST(ElementCases, TheLineRunsCornerToCornerAndANegativeSizeTurnsIt)
{
    // At zoom 10 the second row runs from (50, 10) to (10, 30): the width of -4 leads left from x
    // = 5 to x = 1. Its middle is (30, 20), and at x = 20 the line is at y = 25, so (20, 12) stays
    // black. The third row is the same line drawn from its other end. Rows one and four have one
    // size of zero and must still draw a straight line.
    const LineRow rows[] = {
        {{1, 1, 4, 0}, {30, 10}, {30, 20}},
        {{5, 1, -4, 2}, {30, 20}, {20, 12}},
        {{1, 3, 4, -2}, {30, 20}, {20, 12}},
        {{1, 1, 0, 3}, {10, 25}, {15, 25}},
    };
    GdiplusSession gdiplus;
    for (const LineRow& row : rows) {
        ElementBench bench;
        auto* line = bench.Element<CInstDrawLine>(kLineInputs);
        bench.AreaSource(line, 1, row.area[0], row.area[1], row.area[2], row.area[3]);
        TestCanvas canvas(60, 40, kBlack);
        bench.Draw(line, canvas, 0, 0, 10);
        EXPECT_TRUE(InkNear(canvas, row.on[0], row.on[1], kWhite)) << row.area[2] << "," << row.area[3];
        EXPECT_TRUE(PixelNear(canvas, row.off[0], row.off[1], kBlack)) << row.area[2] << "," << row.area[3];
    }
}

// DrawRotate at the centre (5, 5) and 90 degrees above a line of area (5, 5, 2, 0):
// the pass and where the turned line shows.
struct TurnRow {
    const char* pass;
    // Each row brings its own call, because the four kinds of pass enter the chain through
    // different methods with different arguments.
    std::function<void(CInst*, ElementBench&, TestCanvas&)> run;
    int on[2];
    int off[2];
};

// Unturned, the line would run from (50, 50) to (70, 50) at zoom 10. With y pointing down, a
// clockwise quarter turn brings it to (50, 50) to (50, 70), so ink is due at (50, 62) and not at
// (62, 50). The other rows shift both probes by the pass's origin: (40, 40) takes 40 off each, and
// the module origin of -1 grid unit adds 10 to x.
TEST(ElementCases, ARotationTurnsTheLineBelowClockwiseAboutTheCentresPixelInEveryPass)
{
    const TurnRow rows[] = {
        {"full", [](CInst* r, ElementBench& b, TestCanvas& c) { b.Draw(r, c, 0, 0, 10); }, {50, 62}, {62, 50}},
        {"partial at (40, 40)", [](CInst* r, ElementBench& b, TestCanvas& c) { b.Draw(r, c, 40, 40, 10); },
         {10, 22}, {22, 10}},
        {"module at (-1, 0)",
         [](CInst* r, ElementBench& b, TestCanvas& c) { r->DrawCustomRight(-1.0f, 0.0f, &b.View(), c.Graphics(), 10.0f, 0); },
         {60, 62}, {72, 50}},
        {"origin (0, 0)",
         [](CInst* r, ElementBench& b, TestCanvas& c) { r->DrawCustom2Right(&b.View(), c.Graphics(), 10, 0); },
         {50, 62}, {62, 50}},
    };
    GdiplusSession gdiplus;
    for (const TurnRow& row : rows) {
        ElementBench bench;
        SchematicBuilder& b = bench.Builder();
        CInstDrawRotate* rotate = AddRotate(bench, 5.0f, 5.0f, 90.0f);
        auto* line = b.Add<CInstDrawLine>(b.Root(), b.Record("Line", kLineInputs, {"modviewOutput"}));
        b.Link(rotate, 0, line, 0);
        bench.AreaSource(line, 1, 5.0f, 5.0f, 2.0f, 0.0f);
        TestCanvas canvas(100, 100, kBlack);
        row.run(rotate, bench, canvas);
        EXPECT_TRUE(InkNear(canvas, row.on[0], row.on[1], kWhite)) << row.pass;
        EXPECT_TRUE(PixelNear(canvas, row.off[0], row.off[1], kBlack)) << row.pass;
        // The turn is made through the transform of the caller's Graphics. If the rotation left
        // its own behind, everything drawn later on that canvas would be turned too.
        Gdiplus::Matrix after;
        canvas.Graphics()->GetTransform(&after);
        EXPECT_TRUE(after.IsIdentity()) << row.pass << ": the transform is restored";
    }
}

// A mouse point through DrawRotate (centre (5, 5), angle 90): the point below.
struct MouseTurn {
    float gx;
    float gy;
    float below[2];
};

// Drawing turns an offset from the centre (dx, dy) to (-dy, dx), so the mouse has to go the other
// way, to (dy, -dx). For (5, 7) the offset (0, 2) becomes (2, 0) and the point below (7, 5): a
// click on the turned picture lands where the element below believes it drew. The centre itself
// stays put.
TEST(ElementCases, AMousePointIsTurnedBackwardsAboutTheCentre)
{
    const MouseTurn rows[] = {
        {5.0f, 7.0f, {7.0f, 5.0f}}, {5.0f, 5.0f, {5.0f, 5.0f}}, {3.0f, 5.0f, {5.0f, 7.0f}},
        {5.0f, 3.0f, {3.0f, 5.0f}}, {7.0f, 5.0f, {5.0f, 3.0f}},
    };
    GdiplusSession gdiplus;
    for (const MouseTurn& row : rows) {
        ElementBench bench;
        SchematicBuilder& b = bench.Builder();
        CInstDrawRotate* rotate = AddRotate(bench, 5.0f, 5.0f, 90.0f);
        auto* below = b.Add<CRecordingInst>(b.Root(), b.Record("Below", {"modviewInput"}, {}));
        b.Link(rotate, 0, below, 0);
        TestCanvas canvas(8, 8);
        rotate->MouseEventRight(&bench.View(), 0, POINT{3, 4}, row.gx, row.gy, canvas.Graphics(), 10, 0);
        ASSERT_EQ(1u, below->m_calls.size());
        float gx = 0, gy = 0;
        // The first argument, the view, is skipped up to its comma and not counted, so two
        // conversions mean success. The code 0 and the pixel point (3;4) are literal parts of the
        // format and must therefore arrive unchanged; only the grid point is turned.
        ASSERT_EQ(2, sscanf(below->m_calls[0].c_str(), "MouseEventRight(%*[^,],0,(3;4),%f,%f", &gx, &gy))
            << below->m_calls[0];
        // Compared with a tolerance, because the sine and cosine of 90 degrees worked out from a
        // rounded angle are not exactly 1 and 0.
        EXPECT_NEAR(row.below[0], gx, 1e-4) << row.gx << "," << row.gy;
        EXPECT_NEAR(row.below[1], gy, 1e-4) << row.gx << "," << row.gy;
    }
}

// The square runs from centre minus radius, 10 - 3 = 7, with a side of twice the radius, 6. It
// holds the picture at every angle, so the angle of 33 does not enter. One request comes for each
// event, the chain input 0 included, and no pass is needed beforehand.
TEST(ElementCases, AnyInputOfTheRotationAsksForTheRadiusSquareAboutTheCentre)
{
    GdiplusSession gdiplus;
    for (int input = 0; input <= 4; ++input) {
        ElementBench bench;
        CInstDrawRotate* rotate = AddRotate(bench, 10.0f, 10.0f, 33.0f);
        bench.FloatSource(rotate, 4, 3.0f);
        rotate->TriggerId(nullptr, 1, input);
        EXPECT_EQ(std::vector<std::string>{"7,7,6,6"}, bench.Requests()) << input;
    }
}

// Requests travel up, against the direction of the mouse, so here the turn is applied forwards:
// the corner (6, 5) goes to (5, 6) and (8, 5.5) to (4.5, 8). The move adds its offset to the
// corner, 6 + 2 = 8 and 5 + 1 = 6, and leaves the size alone.
TEST(ElementCases, ARegionFromBelowIsTurnedOrMovedIntoTheHeadsUnits)
{
    GdiplusSession gdiplus;
    for (bool rotate : {true, false}) {
        ElementBench bench;
        SchematicBuilder& b = bench.Builder();
        CInst* transform;
        if (rotate) {
            transform = AddRotate(bench, 5.0f, 5.0f, 90.0f);
        } else {
            transform = AddTranspose(bench, 2.0f, 1.0f);
        }
        auto* below = b.Add<CRecordingElement>(b.Root(), b.Record("Below", {"modviewInput"}, {}));
        b.Link(transform, 0, below, 0);
        below->AskRedraw(6.0f, 5.0f, 2.0f, 0.5f);
        // Turned: (6..8, 5..5.5) about (5, 5) by 90 degrees gives (4.5..5, 6..8).
        EXPECT_EQ(std::vector<std::string>{rotate ? "4.5,6,0.5,2" : "8,6,2,0.5"}, bench.Requests());
        bench.ClearRequests();
        below->AskRedrawAll();
        EXPECT_EQ(std::vector<std::string>{"all"}, bench.Requests()) << "passed up unchanged";
    }
}

// A full pass takes the offset in pixels off the origin, 0 - 2 * 8 = -16 and 0 - 1 * 8 = -8, and
// leaves the transform alone. A module pass and a pass at the origin (0, 0) keep the origin and
// shift the canvas transform by the same amount, (16, 8) at scale 8 and (20, 10) at zoom 10. The
// last pass starts at (5, 3): 5 - 20 = -15 and 3 - 10 = -7.
TEST(ElementCases, AnOffsetMovesTheOriginOfAFullPassAndTheTransformOfAModulePass)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    SchematicBuilder& b = bench.Builder();
    CInstDrawTranspose* transpose = AddTranspose(bench, 2.0f, 1.0f);
    ChainJournal journal;
    auto* below = b.Add<CRecordingElement>(b.Root(), b.Record("Below", {"modviewInput"}, {}));
    below->m_pJournal = &journal;
    below->m_label = "B";
    b.Link(transpose, 0, below, 0);
    TestCanvas canvas(8, 8);
    bench.Draw(transpose, canvas, 0, 0, 8);
    transpose->DrawCustomRight(-1.0f, 0.0f, &bench.View(), canvas.Graphics(), 8.0f, 0);
    transpose->DrawCustom2Right(&bench.View(), canvas.Graphics(), 10, 0);
    bench.Draw(transpose, canvas, 5, 3, 10);
    const std::vector<std::string> expected = {
        "B draw -16,-8 s8 t0,0",
        "B draw -8,0 s8 t16,8",
        "B draw 0,0 s10 t20,10",
        "B draw -15,-7 s10 t0,0",
    };
    EXPECT_EQ(expected, journal);
    // Both ways of passing the offset must leave the shared canvas as they found it, or the shifts
    // of successive passes would add up.
    Gdiplus::Matrix after;
    canvas.Graphics()->GetTransform(&after);
    EXPECT_TRUE(after.IsIdentity());
}

// The square is 8 by 8 grid units with its corner at the offset. Each event asks at the offset
// remembered and then at the one just read, and remembers the new one, so the second event starts
// from (3, 0). Before any pass or event the remembered offset is (0, 0).
TEST(ElementCases, ANewOffsetAsksForTheSquareAtTheOldOffsetThenAtTheNew)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    auto* transpose = bench.Element<CInstDrawTranspose>(kTransposeInputs);
    CRecordingInst* x = bench.FloatSource(transpose, 1, 0.0f);
    CRecordingInst* y = bench.FloatSource(transpose, 2, 0.0f);
    x->m_floatAnswer = 3.0f;
    transpose->TriggerId(nullptr, 1, 1);
    EXPECT_EQ((std::vector<std::string>{"0,0,8,8", "3,0,8,8"}), bench.Requests());
    bench.ClearRequests();
    y->m_floatAnswer = 2.0f;
    transpose->TriggerId(nullptr, 1, 2);
    EXPECT_EQ((std::vector<std::string>{"3,0,8,8", "3,2,8,8"}), bench.Requests());
    bench.ClearRequests();
    // The chain input, and an index past the last connector, ask for nothing.
    transpose->TriggerId(nullptr, 1, 0);
    transpose->TriggerId(nullptr, 1, 3);
    EXPECT_TRUE(bench.Requests().empty());
    // A full pass refreshes the offset last drawn.
    x->m_floatAnswer = 1.0f;
    y->m_floatAnswer = 1.0f;
    TestCanvas canvas(8, 8);
    bench.Draw(transpose, canvas, 0, 0, 8);
    // Changed after the pass and before the event. The old square must now be at the drawn (1, 1),
    // and not at (3, 2) from the last event.
    x->m_floatAnswer = 4.0f;
    bench.ClearRequests();
    transpose->TriggerId(nullptr, 1, 1);
    EXPECT_EQ((std::vector<std::string>{"1,1,8,8", "4,1,8,8"}), bench.Requests());
}

// Keeps the view's mouse offset as each event passes.
class COffsetProbe : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override
    {
        // Copied at once, since the transforms above put the view's offset back when the event
        // returns; read after the call it would show nothing.
        m_offsets.push_back({view->m_mouseOffset.x, view->m_mouseOffset.y});
        return CRecordingInst::MouseEventRight(view, code, pt, gx, gy, g, zoom, index);
    }
    std::vector<std::pair<float, float>> m_offsets;
};

// Each move takes its offset off the mouse point and adds it to the view's. Outer (2, 1): the
// point 10, 10 becomes 8, 9 and the view's offset 0.25, 0 becomes 2.25, 1. Inner (0.5, -3): the
// point becomes 7.5, 12 and the offset 2.75, -2. The sum of point and offset is the same at every
// depth.
TEST(ElementCases, BelowAnOffsetTheMouseAndTheViewsMouseOffsetMoveOnlyWhileTheEventTravels)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    SchematicBuilder& b = bench.Builder();
    CInstDrawTranspose* outer = AddTranspose(bench, 2.0f, 1.0f);
    auto* inner = b.Add<CInstDrawTranspose>(b.Root(), b.Record("Inner", kTransposeInputs, {"modviewOutput"}));
    b.Link(outer, 0, inner, 0);
    bench.FloatSource(inner, 1, 0.5f);
    bench.FloatSource(inner, 2, -3.0f);
    auto* mid = b.Add<COffsetProbe>(b.Root(), b.Record("Mid", {"modviewInput"}, {}));
    auto* deep = b.Add<COffsetProbe>(b.Root(), b.Record("Deep", {"modviewInput"}, {}));
    // Mid hangs beside the inner transform and not below it, so it must see the outer offset
    // alone; the inner one may not leak to its neighbour.
    b.Link(outer, 0, mid, 0);
    b.Link(inner, 0, deep, 0);
    TestCanvas canvas(8, 8);
    // A start other than zero tells an offset that is added and then put back from one that is
    // overwritten or reset to zero.
    bench.View().m_mouseOffset.x = 0.25f;
    outer->MouseEventRight(&bench.View(), 3, POINT{1, 2}, 10.0f, 10.0f, canvas.Graphics(), 8, 0);
    ASSERT_EQ(1u, mid->m_calls.size());
    ASSERT_EQ(1u, deep->m_calls.size());
    EXPECT_EQ(0u, mid->m_calls[0].find("MouseEventRight("));
    EXPECT_NE(std::string::npos, mid->m_calls[0].find(",3,(1;2),8,9,"));
    EXPECT_NE(std::string::npos, deep->m_calls[0].find(",3,(1;2),7.5,12,"));
    EXPECT_EQ((std::pair<float, float>{2.25f, 1.0f}), mid->m_offsets[0]);
    EXPECT_EQ((std::pair<float, float>{2.75f, -2.0f}), deep->m_offsets[0]);
    EXPECT_EQ(0.25f, bench.View().m_mouseOffset.x);
    EXPECT_EQ(0.0f, bench.View().m_mouseOffset.y);
}

// The largest-area request at each element, drawn first with the area (1, 2, 3, 4): whether
// it grows the box by its area and whether it passes the request on to an element below
// with the area (-5, 0, 1, 1).
struct MaxAreaRow {
    const char* element;
    MakeElement make;
    bool grows;
    bool passes;
};

// An element that grows the box also passes the request on, and one that does not grow it ends it
// there. The rounded rectangle, the graph and the bitmap have an area and still do neither, so
// nothing below them counts towards the largest area.
TEST(ElementCases, TheLargestAreaGrowsAtElementsWithAnAreaAndStopsAtTheOthers)
{
    // Wraps a factory so that its source answers (1, 2, 3, 4) from the start. The pass and the
    // request then see the same whole numbers, and the sums can be compared exactly.
    auto areaAt = [](MakeElement make) {
        return [make](ElementBench& bench, CRecordingInst** area) -> CInst* {
            CInst* element = make(bench, area);
            if (*area) {
                const float a[4] = {1.0f, 2.0f, 3.0f, 4.0f};
                std::copy(a, a + 4, (*area)->m_area);
            }
            return element;
        };
    };
    const MaxAreaRow rows[] = {
        {"Arc", areaAt(With<CInstDrawArc>(kArcInputs, 1)), true, true},
        {"DefText", areaAt(With<CInstDrawDefText>(kDefTextInputs, 2)), true, true},
        {"FRRect", areaAt(With<CInstDrawFRRect>(kRectInputs, 1, kRectOutputs)), true, true},
        {"Text", areaAt(With<CInstDrawText>(kTextInputs, 3)), true, true},
        {"Line", areaAt(With<CInstDrawLine>(kLineInputs, 1)), true, true},
        {"RRect", areaAt(With<CInstDrawRRect>(kRRectInputs, 1, kRectOutputs)), false, false},
        {"Graph", areaAt(With<CInstDrawGraph>(kGraphInputs, 2)), false, false},
        {"Bitmap", areaAt(With<CInstDrawBitmap>(kBitmapInputs, 2)), false, false},
        {"Fill", With<CInstDrawFill>(kFillInputs, 0), false, false},
        {"Grid", With<CInstDrawGrid>(kGridInputs, 0), false, false},
        {"Rotate", With<CInstDrawRotate>(kRotateInputs, 0), false, false},
        {"Transpose", With<CInstDrawTranspose>(kTransposeInputs, 0), false, false},
    };
    GdiplusSession gdiplus;
    for (const MaxAreaRow& row : rows) {
        ElementBench bench;
        SchematicBuilder& b = bench.Builder();
        CRecordingInst* area = nullptr;
        CInst* element = row.make(bench, &area);
        auto* below = b.Add<CRecordingElement>(b.Root(), b.Record("Below", {"modviewInput"}, {"modviewOutput"}));
        const float belowArea[4] = {-5.0f, 0.0f, 1.0f, 1.0f};
        std::copy(belowArea, belowArea + 4, below->m_area);
        below->m_hasArea = true;
        b.Link(element, 0, below, 0);
        TestCanvas canvas(20, 20, kBlack);
        bench.Draw(element, canvas, 0, 0, 10);
        // Inside out, as a caller starts it. For a row that neither grows nor passes, these four
        // values must come back untouched.
        float box[4] = {1000.0f, 1000.0f, -1000.0f, -1000.0f};
        element->GetMaxAreaRight(&box[0], &box[1], &box[2], &box[3], 0);
        std::vector<float> expected = {1000.0f, 1000.0f, -1000.0f, -1000.0f};
        // Left and top are the corner; right and bottom are corner plus size, 1 + 3 = 4 and 2 + 4
        // = 6.
        if (row.grows)
            expected = {1.0f, 2.0f, 4.0f, 6.0f};
        // The element below spans -5 to -4 by 0 to 1, so it pulls only left and top outwards, and
        // right and bottom stay at 4 and 6. These numbers include the element's own area, so they
        // fit only because each row that passes also grows.
        if (row.passes)
            expected = {-5.0f, 0.0f, 4.0f, 6.0f};
        EXPECT_EQ(expected, std::vector<float>(box, box + 4)) << row.element;
    }
}

// Regions asked for by areas with negative or fractional corners: the float form keeps
// them, the whole forms truncate toward zero.
struct RegionFormRow {
    const char* element;
    MakeElement make;
    int input;  // an input that asks for the current area
    std::string region;
};

TEST(ElementCases, WholeRegionsTruncateTowardZeroAndFloatRegionsKeepTheArea)
{
    auto areaAt = [](MakeElement make) {
        return [make](ElementBench& bench, CRecordingInst** area) -> CInst* {
            CInst* element = make(bench, area);
            // Negative corners, because there cutting toward zero and rounding down differ:
            // DefText must ask for (-1, -2, 3, 1), where rounding down would give (-2, -3, 3, 1).
            const float a[4] = {-1.5f, -2.75f, 3.9f, 1.25f};
            std::copy(a, a + 4, (*area)->m_area);
            return element;
        };
    };
    const RegionFormRow rows[] = {
        {"Arc", areaAt(With<CInstDrawArc>(kArcInputs, 1)), 2, "-1.5,-2.75,3.9,1.25"},
        {"DefText", areaAt(With<CInstDrawDefText>(kDefTextInputs, 2)), 1, "-1,-2,3,1"},
        // grown: (trunc(-2.5), trunc(-3.75), trunc(5.9), trunc(3.25))
        {"Text", areaAt(With<CInstDrawText>(kTextInputs, 3)), 1, "-2,-3,5,3"},
        {"Line", areaAt(With<CInstDrawLine>(kLineInputs, 1)), 2, "-1.5,-2.75,3.9,1.25"},
    };
    GdiplusSession gdiplus;
    for (const RegionFormRow& row : rows) {
        ElementBench bench;
        CRecordingInst* area = nullptr;
        CInst* element = MadeAndDrawn(bench, row.make, &area);
        bench.ClearRequests();
        element->TriggerId(nullptr, 1, row.input);
        // One region exactly: the input of each row is one that asks for the current area without
        // an old one.
        ASSERT_EQ(1u, bench.Requests().size()) << row.element;
        // Bounds come to 1/1024 of a unit.
        float got[4];
        ASSERT_EQ(4, sscanf(bench.Requests()[0].c_str(), "%f,%f,%f,%f", &got[0], &got[1], &got[2], &got[3]));
        float want[4];
        ASSERT_EQ(4, sscanf(row.region.c_str(), "%f,%f,%f,%f", &want[0], &want[1], &want[2], &want[3]));
        // Compared as numbers, because a size such as 3.9 is no multiple of 1/1024 and would not
        // print as written. The tolerance is two such steps, far less than the 0.9 that cutting
        // would take off.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(want[i], got[i], 1.0f / 512) << row.element << " " << bench.Requests()[0];
    }
}

// An element whose chain input has no link: draws, events and mouse go nowhere, and
// nothing breaks.
TEST(ElementCases, AnElementWithoutAChainLinkAsksNothingOfAnyone)
{
    // These are built with the builder alone, because the bench's Element would link the chain
    // input to its receiver. The last row goes further: it gets no connector record at all.
    const std::vector<std::pair<const char*, std::function<CInst*(SchematicBuilder&)>>> makers = {
        {"Arc", [](SchematicBuilder& b) -> CInst* { return b.Add<CInstDrawArc>(b.Root(), b.Record("E", kArcInputs, {"modviewOutput"})); }},
        {"Text", [](SchematicBuilder& b) -> CInst* { return b.Add<CInstDrawText>(b.Root(), b.Record("E", kTextInputs, {"modviewOutput"})); }},
        {"Fill", [](SchematicBuilder& b) -> CInst* { return b.Add<CInstDrawFill>(b.Root(), b.Record("E", kFillInputs, {"modviewOutput"})); }},
        {"Grid", [](SchematicBuilder& b) -> CInst* { return b.Add<CInstDrawGrid>(b.Root(), b.Record("E", kGridInputs, {"modviewOutput"})); }},
        {"FRRect", [](SchematicBuilder& b) -> CInst* { return b.Add<CInstDrawFRRect>(b.Root(), b.Record("E", kRectInputs, kRectOutputs)); }},
        {"Rotate", [](SchematicBuilder& b) -> CInst* { return b.Add<CInstDrawRotate>(b.Root(), b.Record("E", kRotateInputs, {"modviewOutput"})); }},
        {"Transpose", [](SchematicBuilder& b) -> CInst* { return b.Add<CInstDrawTranspose>(b.Root(), b.Record("E", kTransposeInputs, {"modviewOutput"})); }},
        {"RRect without connectors", [](SchematicBuilder& b) -> CInst* { return b.Add<CInstDrawRRect>(b.Root(), nullptr); }},
    };
    GdiplusSession gdiplus;
    for (const auto& [name, make] : makers) {
        SchematicBuilder b;
        CInst* element = make(b);
        // The longest connector list has six inputs, 0 to 5, so index 6 is past the end for every
        // element here. The events also come before any draw, while nothing has been remembered
        // yet.
        for (int input = 0; input < 7; ++input)
            element->TriggerId(nullptr, 1, input);
        CViewBase view;
        TestCanvas canvas(8, 8);
        element->MouseEventRight(&view, 0, POINT{1, 1}, 0.5f, 0.5f, canvas.Graphics(), 10, 0);
        element->RedrawAreaRight(&view, canvas.Graphics(), 0, 0, 8, 8, 10, 0);
        Gdiplus::Region region(Gdiplus::RectF(0, 0, 1, 1));
        element->RedrawAreaLeft(&region, 0);
        element->RedrawArea2Left(0);
        // There is no value to compare: a row passes by coming this far without a crash.
        SUCCEED() << name;
    }
}

// Values from producers that GDI+ cannot take as they are: each row builds one element with
// them, a full pass draws it, and the elements below it still draw: a fill paints, unless a
// transform with those values rightly turns or moves it off the canvas. Nothing may stop
// the pass or break the process.
struct HostileRow {
    const char* what;
    std::function<CInst*(ElementBench&)> make;
    // False only where the values carry the fill off the canvas; the pass must still reach the
    // last element even then.
    bool fillShows = true;
};

TEST(ElementCases, ProducerValuesGdiplusCannotTakeLeaveThePassGoingOn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto line = [](float thick) {
        return [thick](ElementBench& bench) -> CInst* {
            auto* element = bench.Element<CInstDrawLine>(kLineInputs);
            bench.AreaSource(element, 1, 0.0f, 0.0f, 2.0f, 2.0f);
            bench.Pen(element, 2, kRed, thick);
            return element;
        };
    };
    // Static, because the rows keep only the pointers from c_str(), and those are read later, when
    // the factories run. The strings must outlive the rows and must not be changed.
    static const std::string longFace(5000, 'F');
    static const std::string longText(100000, 'w');
    // The factory copies the numbers, but of face and words only the pointers, so a caller has to
    // hand in literals or the static strings above.
    auto text = [](float size, int style, int flags, int align, const char* face = "", const char* words = "Text") {
        return [=](ElementBench& bench) -> CInst* {
            auto* element = bench.Element<CInstDrawText>(kTextInputs);
            bench.TextSource(element, 1, words);
            bench.Font(element, 2, face, size, style);
            bench.AreaSource(element, 3, 0.0f, 0.0f, 2.0f, 1.0f);
            bench.Colour(element, 4, 255, 255, 255, 255);
            bench.Format(element, 5, flags, align, align);
            return element;
        };
    };
    auto graph = [](std::vector<float> points) {
        return [points](ElementBench& bench) -> CInst* {
            auto* element = bench.Element<CInstDrawGraph>(kGraphInputs);
            bench.Graph(element, 1, points);
            bench.AreaSource(element, 2, 0.0f, 0.0f, 2.0f, 2.0f);
            bench.Pen(element, 3, kRed, 0.2f);
            return element;
        };
    };
    auto arc = [](float start, float sweep) {
        return [=](ElementBench& bench) -> CInst* {
            auto* element = bench.Element<CInstDrawArc>(kArcInputs);
            bench.AreaSource(element, 1, 0.0f, 0.0f, 2.0f, 2.0f);
            bench.FloatSource(element, 3, start);
            bench.FloatSource(element, 4, sweep);
            return element;
        };
    };
    auto grid = [](float thick) {
        return [thick](ElementBench& bench) -> CInst* {
            auto* element = bench.Element<CInstDrawGrid>(kGridInputs);
            bench.Pen(element, 1, kRed, thick);
            return element;
        };
    };
    auto rotate = [](float x, float angle) {
        return [=](ElementBench& bench) -> CInst* { return AddRotate(bench, x, 1.0f, angle); };
    };
    auto transpose = [](float x) {
        return [=](ElementBench& bench) -> CInst* { return AddTranspose(bench, x, 1.0f); };
    };
    // As a flag word, -1 sets all 32 bits and 0x7FFF0000 only the upper ones below the sign, so
    // both unknown and contradicting flags come through.
    const HostileRow rows[] = {
        {"pen NaN", line(nan)},
        {"pen infinite", line(inf)},
        {"pen huge", line(3e38f)},
        {"pen negative", line(-5.0f)},
        {"font NaN", text(nan, 0, 0, 0)},
        {"font huge", text(3e38f, 0, 0, 0)},
        {"font negative", text(-2.0f, 0, 0, 0)},
        {"font style bits all", text(1.0f, -1, 0, 0)},
        {"format flags all", text(1.0f, 0, -1, 0)},
        {"format flags high", text(1.0f, 0, 0x7FFF0000, 0)},
        {"format align far out", text(1.0f, 0, 0, INT_MIN)},
        {"face name of 5000 characters", text(1.0f, 0, 0, 0, longFace.c_str())},
        {"face name of one blank", text(1.0f, 0, 0, 0, " ")},
        {"text of 100000 characters", text(1.0f, 0, 0, 0, "", longText.c_str())},
        {"grid pen huge", grid(3e38f)},
        {"grid pen NaN", grid(nan)},
        {"graph NaN and huge", graph({nan, 3e38f, -inf, inf, 0.5f})},
        {"arc NaN angles", arc(nan, nan)},
        {"arc huge angles", arc(3e38f, -3e38f)},
        {"rotate NaN", rotate(nan, nan)},
        {"rotate huge", rotate(3e38f, 3e38f), false},
        {"transpose NaN", transpose(nan)},
        {"transpose huge", transpose(-3e38f)},
    };
    GdiplusSession gdiplus;
    for (const HostileRow& row : rows) {
        ElementBench bench;
        SchematicBuilder& b = bench.Builder();
        CInst* element = row.make(bench);
        auto* fill = b.Add<CInstDrawFill>(b.Root(), b.Record("Fill", kFillInputs, {"modviewOutput"}));
        bench.Colour(fill, 1, 255, 0, 0xC0, 0);
        // The chain is element, fill, last. The fill paints after the element and over it, so the
        // probed pixel shows the fill's colour whatever the element has painted there.
        b.Link(element, 0, fill, 0);
        auto* last = b.Add<CRecordingElement>(b.Root(), b.Record("Last", {"modviewInput"}, {}));
        b.Link(fill, 0, last, 0);
        TestCanvas canvas(20, 20, kBlack);
        bench.Draw(element, canvas, 0, 0, 10);
        // Exactly one draw: none would mean that the values stopped the pass on its way, two that
        // it was handed on twice.
        EXPECT_EQ(1, last->m_draws) << row.what;
        if (row.fillShows)
            EXPECT_TRUE(PixelNear(canvas, 10, 10, 0xFF00C000)) << row.what;
        // A module pass and an input event with the same values.
        element->DrawCustomRight(-1.0f, -1.0f, &bench.View(), canvas.Graphics(), 10.0f, 0);
        // Goes through every input but the chain's up to the text element's last; for elements
        // with fewer inputs the higher numbers are indices past the end.
        for (int input = 1; input < 6; ++input)
            element->TriggerId(nullptr, 1, input);
        element->MouseEventRight(&bench.View(), 0, POINT{1, 1}, 0.5f, 0.5f, canvas.Graphics(), 10, 0);
        // A NaN printed with %g contains "nan", so a search of the text finds one in any of the
        // four numbers. All requests since the bench was made are looked at, since nothing clears
        // them here.
        for (const std::string& region : bench.Requests())
            EXPECT_EQ(std::string::npos, region.find("nan")) << row.what << ": " << region;
    }
}

// Producers.

// A consumer of the producer under test, at one input of that connector.
CRecordingInst* AddSink(ElementBench& bench, const char* input)
{
    // The bench makes producers by linking them to an element's input, so a producer tested alone
    // still needs something to be linked to. The tests then ask the producer directly.
    SchematicBuilder& b = bench.Builder();
    return b.Add<CRecordingInst>(b.Root(), b.Record("Sink", {input}, {}));
}
struct PenRow {
    float thick;
    // False leaves the thickness input without a source; it then counts as 0 and the width is 0 at
    // any zoom, so the row's 3.0 is never used.
    bool linked;
    int zoom;
    float width;
};

TEST(ProducerCases, APensWidthIsTheZoomTimesItsThicknessAtEachRequest)
{
    const PenRow rows[] = {{1.5f, true, 8, 12.0f}, {1.5f, true, 10, 15.0f}, {0.25f, true, 1, 0.25f},
                           {3.0f, false, 10, 0.0f}, {2.0f, true, 0, 0.0f}};
    GdiplusSession gdiplus;
    for (const PenRow& row : rows) {
        ElementBench bench;
        SchematicBuilder& b = bench.Builder();
        // Built by hand, because the bench's Pen links a colour as well, and this test needs the
        // colour input without a link.
        auto* pen = b.Add<CInstPen>(b.Root(), b.Record("Pen", {"colorInput", "floatInput"}, {"penOutput"}));
        if (row.linked)
            bench.FloatSource(pen, 1, row.thick);
        Gdiplus::Pen* answered = pen->GetPenLeft(1, row.zoom, 0);
        ASSERT_NE(nullptr, answered);
        EXPECT_FLOAT_EQ(row.width, answered->GetWidth()) << row.thick << " x " << row.zoom;
        Gdiplus::Color colour;
        answered->GetColor(&colour);
        EXPECT_EQ(0x80FF0000u, colour.GetValue()) << "an unlinked colour keeps the pen's";
        // Comes last on purpose: the same pen object answers every request and takes the width for
        // that request's zoom, so asking at zoom + 1 any earlier would change the width checked
        // above.
        EXPECT_EQ(answered, pen->GetPenLeft(2, row.zoom + 1, 0)) << "one pen for every request";
    }
}

TEST(ProducerCases, APensColourComesFromItsColourInput)
{
    GdiplusSession gdiplus;
    ElementBench bench;
    SchematicBuilder& b = bench.Builder();
    auto* pen = b.Add<CInstPen>(b.Root(), b.Record("Pen", {"colorInput", "floatInput"}, {"penOutput"}));
    // Only the low byte of each number counts: 300 - 256 = 44 is 2C, -1 is FF, 256 is 00 and 7 is
    // 07, in the order alpha, red, green, blue.
    bench.Colour(pen, 0, 300, -1, 256, 7);
    Gdiplus::Color colour;
    pen->GetPenLeft(1, 10, 0)->GetColor(&colour);
    EXPECT_EQ(0x2CFF0007u, colour.GetValue());
}

struct ColourRow {
    int a, r, g, b;
    Gdiplus::ARGB argb;
};

TEST(ProducerCases, AColourIsTheLowByteOfEachInput)
{
    // Numbers outside 0 to 255 wrap and are not limited: 256 gives 00 and not FF, -1 gives FF, 511
    // gives FF, 257 gives 01 and -256 gives 00.
    const ColourRow rows[] = {
        {255, 255, 0, 0, 0xFFFF0000}, {256, 255, 0, 0, 0x00FF0000}, {-1, 0, 0, 300, 0xFF00002C},
        {128, 1, 2, 3, 0x80010203},   {511, 257, -256, 65535, 0xFF0100FF},
    };
    GdiplusSession gdiplus;
    for (const ColourRow& row : rows) {
        ElementBench bench;
        CRecordingInst* sink = AddSink(bench, "colorInput");
        CInstColour* colour = bench.Colour(sink, 0, row.a, row.r, row.g, row.b);
        BYTE a = 1, r = 1, g = 1, bl = 1;
        colour->GetColorLeft(&a, &r, &g, &bl, 1, 0);
        // Each byte is widened to the unsigned ARGB type before the shift. A BYTE alone would
        // become a signed int, and 255 shifted by 24 does not fit in one.
        EXPECT_EQ(row.argb, Gdiplus::ARGB(a) << 24 | Gdiplus::ARGB(r) << 16 | Gdiplus::ARGB(g) << 8 | bl)
            << row.a << "," << row.r << "," << row.g << "," << row.b;
    }
}

struct FormatRow {
    int flags;
    int align;
    int lineAlign;
    Gdiplus::StringAlignment h;
    Gdiplus::StringAlignment v;
};

TEST(ProducerCases, AFormatTakesItsFlagsAsTheyAreAndMapsBothAlignments)
{
    using SA = Gdiplus::StringAlignment;
    // 0, 1 and 2 stand for near, centre and far in both directions; every other number tried, -1,
    // 3 and 5, falls back to centre. Flags and alignments are independent, so each row mixes them.
    const FormatRow rows[] = {
        {0, 0, 0, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear},
        {2, 1, 2, Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentFar},
        {0x1000, 2, 1, Gdiplus::StringAlignmentFar, Gdiplus::StringAlignmentCenter},
        {4, 5, 5, Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter},
        {0, -1, 3, Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter},
    };
    GdiplusSession gdiplus;
    for (const FormatRow& row : rows) {
        ElementBench bench;
        CRecordingInst* sink = AddSink(bench, "stringFormatInput");
        CInstStringFormat* format = bench.Format(sink, 0, row.flags, row.align, row.lineAlign);
        Gdiplus::StringFormat* answered = format->GetStringFormatLeft(1, 0);
        ASSERT_NE(nullptr, answered);
        EXPECT_EQ(row.flags, answered->GetFormatFlags()) << row.flags;
        EXPECT_EQ(SA(row.h), answered->GetAlignment()) << row.align;
        EXPECT_EQ(SA(row.v), answered->GetLineAlignment()) << row.lineAlign;
    }
}

struct FontRow {
    const char* face;
    float size;
    int style;
    int zoom;
    // The expected size is the zoom times the row's size: 1.2 * 10 = 12 and 0.5 * 20 = 10.
    float em;
};

TEST(ProducerCases, AFontOfTheFaceAtTheZoomTimesItsSizeInPixelsWithItsStyle)
{
    const FontRow rows[] = {
        {"", 1.2f, 1, 10, 12.0f}, {"Arial", 2.0f, 2, 8, 16.0f}, {"Arial", 1.0f, 0, 13, 13.0f},
        {"", 0.5f, 3, 20, 10.0f},
    };
    GdiplusSession gdiplus;
    for (const FontRow& row : rows) {
        ElementBench bench;
        CRecordingInst* sink = AddSink(bench, "fontInput");
        CInstFactoryFont* font = bench.Font(sink, 0, row.face, row.size, row.style);
        Gdiplus::Font* answered = font->GetFontLeft(1, row.zoom, 0);
        ASSERT_NE(nullptr, answered);
        // Checked before the rest, because a GDI+ font that failed to build is still a non-null
        // object, and its size and style would mean nothing.
        ASSERT_EQ(Gdiplus::Ok, answered->GetLastStatus()) << row.face;
        EXPECT_NEAR(row.em, answered->GetSize(), 1e-4) << row.size << " x " << row.zoom;
        EXPECT_EQ(row.style, answered->GetStyle());
        // With pixels as the unit the size does not depend on the resolution of the canvas; in
        // points the same number would give a different height.
        EXPECT_EQ(Gdiplus::UnitPixel, answered->GetUnit());
    }
}

struct AreaRow {
    float given[4];
    float answered[4];
};

// Width and height are judged each on its own: below 0.1 they become 4, from 0.1 on they stay. So
// 0.0999 becomes 4, 0.1 is kept, and negative sizes count as narrow. The corner never changes, not
// even a negative one.
TEST(ProducerCases, TheModulesAreaSourceWidensANarrowWidthOrHeightToFour)
{
    const AreaRow rows[] = {
        {{1, 2, 0.05f, 0.2f}, {1, 2, 4, 0.2f}},    {{1, 2, 0.1f, 0.0999f}, {1, 2, 0.1f, 4}},
        {{-3, 0, -5, -0.5f}, {-3, 0, 4, 4}},       {{0, 0, 12, 7}, {0, 0, 12, 7}},
    };
    SchematicBuilder b;
    CInstModule* module = b.AddModule(b.Root(), 0, 0);
    auto* source = b.Add<CInstAreaExtOut>(module, nullptr);
    // Adding the source inside a module is enough to register it there; the module finds its area
    // producer through this pointer.
    EXPECT_EQ(source, module->m_pAreaOut);
    for (const AreaRow& row : rows) {
        // The array goes in holding the given area and is changed in place: the source has no
        // connectors here, so the values it judges are those the caller put in.
        float v[4] = {row.given[0], row.given[1], row.given[2], row.given[3]};
        source->GetAreaLeft(&v[0], &v[1], &v[2], &v[3], 1, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(row.answered[i], v[i]) << i << " of " << row.given[2] << "," << row.given[3];
    }
}

}  // namespace
