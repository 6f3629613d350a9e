// The transforms: drawing passes, redraw requests and mouse events below a DrawRotate or a
// DrawTranspose agree with what is shown: passes turn or move what is drawn below, regions
// from below are turned or moved into the coordinates above, and mouse events are turned
// or moved into the coordinates below.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "frontpanel/InstDrawFRRect.h"
#include "frontpanel/InstDrawLine.h"
#include "frontpanel/InstDrawRotate.h"
#include "frontpanel/InstDrawTranspose.h"
#include "tests/frontpanel/ElementBench.h"

namespace {

constexpr Gdiplus::ARGB kBlack = 0xFF000000;
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;

// An element that records the world transform of each pass and the point, the code and
// the view's mouse offset of each mouse event, and that can ask for a redraw.
class CTransformProbe : public CInstDrawBase {
public:
    using CInstDrawBase::CInstDrawBase;
    // Stores what it is given and draws nothing. Without a graphics object the matrix stays the
    // identity it is constructed as.
    void VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float) override
    {
        Gdiplus::Matrix m;
        if (g)
            g->GetTransform(&m);
        Gdiplus::REAL e[6];
        // GDI+ gives the elements as m11, m12, m21, m22, dx, dy, so indexes 4 and 5 are the
        // translation that the tests below look at.
        m.GetElements(e);
        draws.push_back({originX, originY, {e[0], e[1], e[2], e[3], e[4], e[5]}});
    }
    // The view's offset is copied during the call because a transform above may change it only
    // while the event travels; after the return it could no longer be seen. A null view is
    // recorded as offset 0, 0.
    bool MouseEventRight(CViewBase* view, int code, POINT, float gx, float gy, Gdiplus::Graphics*, int, int) override
    {
        mice.push_back({code, gx, gy, view ? view->m_mouseOffset.x : 0.0f, view ? view->m_mouseOffset.y : 0.0f});
        return false;
    }
    // Asks for a region in the probe's own coordinates, as an element below a transform does, so
    // that a test can see what arrives above it.
    void AskRedraw(float x, float y, float w, float h) { SendRedrawArea(x, y, w, h); }
    struct Draw {
        int ox, oy;
        std::vector<float> m;
    };
    struct Mouse {
        int code;
        float gx, gy, offsetX, offsetY;
    };
    // Grows by one with each pass, so the tests check its size before they index it, and with that
    // also that a pass came through exactly as often as expected.
    std::vector<Draw> draws;
    std::vector<Mouse> mice;
};

// After the modview input come the centre's x and y, the angle in degrees and the radius, in the
// order in which RotateBench links its sources.
const std::vector<const char*> kRotateInputs = {"modviewInput", "floatInput", "floatInput", "floatInput", "floatInput"};
const std::vector<const char*> kTransposeInputs = {"modviewInput", "floatInput", "floatInput"};

// A DrawRotate whose four values come from sources, with a probe linked to its output. A line or
// another element can be linked to the same output and then receives the same passes as the probe.
struct RotateBench {
    RotateBench(float orgX, float orgY, float angle, float radius = 0.0f)
    {
        rotate = bench.Element<CInstDrawRotate>(kRotateInputs);
        bench.FloatSource(rotate, 1, orgX);
        bench.FloatSource(rotate, 2, orgY);
        bench.FloatSource(rotate, 3, angle);
        bench.FloatSource(rotate, 4, radius);
        probe = bench.Builder().Add<CTransformProbe>(bench.Builder().Root(),
                                                     bench.Builder().Record("Probe", {"modviewInput"}, {"modviewOutput"}));
        bench.Builder().Link(rotate, 0, probe, 0);
    }
    // A DrawLine below the rotation with the area.
    CInstDrawLine* Line(float x, float y, float w, float h)
    {
        // The pen input stays unlinked; the drawing tests expect such a line to be white.
        auto* line = bench.Builder().Add<CInstDrawLine>(
            bench.Builder().Root(), bench.Builder().Record("Line", {"modviewInput", "areaInput", "penInput"}, {"modviewOutput"}));
        bench.AreaSource(line, 1, x, y, w, h);
        bench.Builder().Link(rotate, 0, line, 0);
        return line;
    }
    ElementBench bench;
    CInstDrawRotate* rotate;
    CTransformProbe* probe;
};

// A full pass and a partial redraw whose bitmap stands for panel pixel (40, 40) turn about
// the same screen point.
TEST(DrawRotate, APassTurnsWhatIsDrawnBelowClockwiseAboutTheCentre)
{
    // Declared first so that it ends last, after the bench, the canvas and the matrix that use
    // GDI+.
    GdiplusSession gdiplus;
    const int origins[] = {0, 40};
    for (int o : origins) {
        RotateBench r(5.0f, 5.0f, 90.0f);
        r.Line(5.0f, 5.0f, 2.0f, 0.0f);
        // The canvas covers the panel from pixel (o, o) on, so panel pixel p is canvas pixel p -
        // o: with o = 40, panel pixel (50, 60) is at (10, 20).
        TestCanvas canvas(100 - o, 100 - o, kBlack);
        // At zoom 10 the centre (5, 5) is panel pixel (50, 50) for both origins.
        r.bench.Draw(r.rotate, canvas, o, o, 10);
        // The line from (50, 50) to (70, 50), turned to run from (50, 50) down to (50, 70).
        EXPECT_TRUE(PixelNear(canvas, 50 - o, 60 - o, kWhite, 40)) << o;
        EXPECT_TRUE(PixelNear(canvas, 50 - o, 68 - o, kWhite, 40)) << o;
        // This point lies on the unturned line, so it is white if the turn is missing. The next
        // one lies beyond the turned line's end at 70 and guards its length.
        EXPECT_TRUE(PixelNear(canvas, 60 - o, 50 - o, kBlack)) << o;
        EXPECT_TRUE(PixelNear(canvas, 50 - o, 75 - o, kBlack)) << o;
        // The transform the pass came with is back afterwards.
        Gdiplus::Matrix after;
        canvas.Graphics()->GetTransform(&after);
        EXPECT_TRUE(after.IsIdentity()) << o;
    }
}

// The turn is appended to the transform in force, about the pixel point of the centre in
// each pass.
TEST(DrawRotate, EachPassTurnsAboutTheCentresPixelAfterTheTransformInForce)
{
    GdiplusSession gdiplus;
    struct Row {
        const char* pass;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*run)(CInstDrawRotate* rotate, CViewBase* view, Gdiplus::Graphics* g);
        float cx, cy;  // the centre (5, 5) in the pass's pixels
    };
    // The centre's pixel is grid position times zoom, less the origin of the pass. The first row
    // gives 5 * 8 - 10 = 30 and 5 * 8 - 20 = 20; the second has its origin in grid units, (5 +
    // 1.5) * 10 = 65 and 5 * 10 = 50; the third has none, 5 * 6 = 30.
    const Row rows[] = {
        {"RedrawAreaRight", [](CInstDrawRotate* r, CViewBase* v, Gdiplus::Graphics* g) { r->RedrawAreaRight(v, g, 10, 20, 64, 48, 8, 0); }, 30.0f, 20.0f},
        {"DrawCustomRight", [](CInstDrawRotate* r, CViewBase* v, Gdiplus::Graphics* g) { r->DrawCustomRight(-1.5f, 0.0f, v, g, 10.0f, 0); }, 65.0f, 50.0f},
        {"DrawCustom2Right", [](CInstDrawRotate* r, CViewBase* v, Gdiplus::Graphics* g) { r->DrawCustom2Right(v, g, 6, 0); }, 30.0f, 30.0f},
    };
    for (const Row& row : rows) {
        RotateBench r(5.0f, 5.0f, 90.0f);
        TestCanvas canvas(10, 10);
        // A translation already in force tells an appended turn from a prepended one, and a
        // restored transform from one that is merely reset.
        canvas.Graphics()->TranslateTransform(3.0f, 4.0f);
        row.run(r.rotate, &r.bench.View(), canvas.Graphics());
        ASSERT_EQ(1u, r.probe->draws.size()) << row.pass;
        // Translate (3, 4), then turn by 90 degrees about (cx, cy): (x, y) goes to
        // (cx - (y + 4 - cy), cy + (x + 3 - cx)).
        const std::vector<float>& m = r.probe->draws[0].m;
        // For the first row, with the centre at (30, 20), the translation is 30 + 20 - 4 = 46 and
        // 20 - 30 + 3 = -7.
        const float expected[6] = {0.0f, 1.0f, -1.0f, 0.0f, row.cx + row.cy - 4.0f, row.cy - row.cx + 3.0f};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(expected[i], m[size_t(i)], 1e-4) << row.pass << " element " << i;
        Gdiplus::Matrix after;
        canvas.Graphics()->GetTransform(&after);
        EXPECT_NEAR(3.0f, after.OffsetX(), 1e-6) << row.pass;
        EXPECT_NEAR(4.0f, after.OffsetY(), 1e-6) << row.pass;
    }
}

// Below a 90 degree turn about (5, 5) the point (5, 7) is 2 under the centre; turned back it is 2
// to the right of it, at (7, 5).
TEST(DrawRotate, AMouseEventIsTurnedBackwardsOntoTheUnturnedDrawing)
{
    struct Row {
        float orgX, orgY, angle;
        float gx, gy;
        float expectX, expectY;
    };
    // The last two rows lie almost on the centre. The square of 1e-30 is zero in float, so a
    // calculation that divides by a length taken from squares would give NaN. In the 45 degree row
    // the offset (1, 1) has length sqrt(2) and turns back onto the x axis.
    const Row rows[] = {
        {5.0f, 5.0f, 90.0f, 5.0f, 7.0f, 7.0f, 5.0f},    // onto the line (5, 5)-(7, 5) drawn downwards
        {5.0f, 5.0f, 90.0f, 5.0f, 5.0f, 5.0f, 5.0f},    // the centre itself stays
        {0.0f, 0.0f, 180.0f, 1.0f, 2.0f, -1.0f, -2.0f},
        {0.0f, 0.0f, -90.0f, 3.0f, 0.0f, 0.0f, 3.0f},
        {1.0f, 1.0f, 45.0f, 2.0f, 2.0f, 1.0f + std::sqrt(2.0f), 1.0f},
        {0.0f, 0.0f, 30.0f, 1e-22f, 0.0f, 1e-22f * std::cos(-0.5235988f), 1e-22f * std::sin(-0.5235988f)},
        {0.0f, 0.0f, 90.0f, 1e-30f, -1e-30f, -1e-30f, -1e-30f},
    };
    for (const Row& row : rows) {
        RotateBench r(row.orgX, row.orgY, row.angle);
        r.rotate->MouseEventRight(&r.bench.View(), 0, POINT{3, 4}, row.gx, row.gy, nullptr, 10, 0);
        ASSERT_EQ(1u, r.probe->mice.size());
        const CTransformProbe::Mouse& m = r.probe->mice[0];
        EXPECT_FALSE(std::isnan(m.gx) || std::isnan(m.gy)) << row.gx << "," << row.gy;
        // Grows with the size of the expected point but never falls under 1e-5: the first row
        // allows 12 * 1e-5. For the tiny points this means only that the result must be close to
        // zero.
        const float tolerance = 1e-5f * std::max(1.0f, std::fabs(row.expectX) + std::fabs(row.expectY));
        EXPECT_NEAR(row.expectX, m.gx, tolerance) << row.angle << " at " << row.gx << "," << row.gy;
        EXPECT_NEAR(row.expectY, m.gy, tolerance) << row.angle << " at " << row.gx << "," << row.gy;
    }
}

// A rounded rectangle below the rotation is hit where it is shown: the point is turned back
// onto its unturned area before the strict test.
TEST(DrawRotate, AButtonDownHitsARectangleBelowWhereItIsShown)
{
    struct Row {
        float gx, gy;
        bool hit;
    };
    // The area (5, 5, 2, 1) turned by 90 degrees about (5, 5) shows at (4, 5, 1, 2).
    const Row rows[] = {{4.5f, 6.0f, true}, {4.5f, 6.9f, true}, {5.5f, 5.5f, false}, {6.0f, 5.5f, false}};
    // Turned back, (4.5, 6) becomes (6, 5.5), inside x 5 to 7 and y 5 to 6. The point (5.5, 5.5)
    // looks inside the unturned area but becomes (5.5, 4.5), above it, and so must miss.
    for (const Row& row : rows) {
        RotateBench r(5.0f, 5.0f, 90.0f);
        auto* rect = r.bench.Builder().Add<CInstDrawFRRect>(
            r.bench.Builder().Root(),
            r.bench.Builder().Record("FRRect", {"modviewInput", "areaInput", "colorInput"}, {"modviewOutput", "mouseOutput"}));
        r.bench.AreaSource(rect, 1, 5.0f, 5.0f, 2.0f, 1.0f);
        r.bench.Builder().Link(r.rotate, 0, rect, 0);
        auto* mouse = r.bench.Builder().Add<CTransformProbe>(
            r.bench.Builder().Root(), r.bench.Builder().Record("Mouse", {"modviewInput"}, {"modviewOutput"}));
        // Linked to the rectangle's mouse output and not to the rotation, so it records an event
        // only if the rectangle passes one on for a hit.
        r.bench.Builder().Link(rect, 1, mouse, 0);
        r.rotate->MouseEventRight(&r.bench.View(), 0, POINT{0, 0}, row.gx, row.gy, nullptr, 10, 0);
        EXPECT_EQ(row.hit ? 1u : 0u, mouse->mice.size()) << row.gx << "," << row.gy;
    }
}

// The corner (7, 6) is (2, 1) from the centre and turns to (-1, 2), which is (4, 7). With (5, 5)
// staying in place, the box around the turned area is 4,5,1,2.
TEST(DrawRotate, ARegionFromBelowIsTurnedAboutTheCentreInGridUnits)
{
    GdiplusSession gdiplus;
    RotateBench r(5.0f, 5.0f, 90.0f);
    r.probe->AskRedraw(5.0f, 5.0f, 2.0f, 1.0f);
    EXPECT_EQ((std::vector<std::string>{"4,5,1,2"}), r.bench.Requests());
}

// The square runs from 10 - 3 = 7 with a side of 2 * 3 = 6, whatever the angle. Each of the five
// inputs, modview included, sends it once.
TEST(DrawRotate, AnyInputEventAsksForTheSquareOfTheRadiusAboutTheCentre)
{
    GdiplusSession gdiplus;
    RotateBench r(10.0f, 10.0f, 30.0f, 3.0f);
    for (int input = 0; input <= 4; ++input)
        r.rotate->TriggerId(nullptr, 1, input);
    EXPECT_EQ(std::vector<std::string>(5, "7,7,6,6"), r.bench.Requests());
}

struct TransposeBench {
    TransposeBench(float dx, float dy)
    {
        transpose = bench.Element<CInstDrawTranspose>(kTransposeInputs);
        // The two sources are kept so that a test can change an offset after the bench is built.
        x = bench.FloatSource(transpose, 1, dx);
        y = bench.FloatSource(transpose, 2, dy);
        probe = bench.Builder().Add<CTransformProbe>(bench.Builder().Root(),
                                                     bench.Builder().Record("Probe", {"modviewInput"}, {"modviewOutput"}));
        bench.Builder().Link(transpose, 0, probe, 0);
    }
    ElementBench bench;
    CInstDrawTranspose* transpose;
    CRecordingInst* x;
    CRecordingInst* y;
    CTransformProbe* probe;
};

// At zoom 8 the offset (2, 1) is 16 by 8 pixels. It is subtracted from the origin, which moves
// what is drawn below to the right and down, so the transform's translation must stay 0.
TEST(DrawTranspose, AFullPassMovesTheOriginAndLeavesTheTransform)
{
    GdiplusSession gdiplus;
    TransposeBench t(2.0f, 1.0f);
    auto* line = t.bench.Builder().Add<CInstDrawLine>(
        t.bench.Builder().Root(), t.bench.Builder().Record("Line", {"modviewInput", "areaInput", "penInput"}, {"modviewOutput"}));
    t.bench.AreaSource(line, 1, 1.0f, 1.0f, 2.0f, 0.0f);
    t.bench.Builder().Link(t.transpose, 0, line, 0);
    TestCanvas canvas(60, 30, kBlack);
    t.bench.Draw(t.transpose, canvas, 0, 0, 8);
    ASSERT_EQ(1u, t.probe->draws.size());
    EXPECT_EQ(-16, t.probe->draws[0].ox);
    EXPECT_EQ(-8, t.probe->draws[0].oy);
    EXPECT_EQ(0.0f, t.probe->draws[0].m[4]);
    // The line of (1, 1, 2, 0) at zoom 8 from (8, 8) to (24, 8), drawn 16 right and 8 down.
    EXPECT_TRUE(PixelNear(canvas, 32, 16, kWhite, 40));
    // A point of the line where it would be without the offset, so it must keep the background.
    EXPECT_TRUE(PixelNear(canvas, 16, 8, kBlack));
    // The pass leaves its offset in the element in grid units and not in pixels.
    EXPECT_EQ(2.0f, t.transpose->m_lastOffset[0]);
    EXPECT_EQ(1.0f, t.transpose->m_lastOffset[1]);
}

// These passes move the transform by offset times zoom: (20, 10) at zoom 10 and (12, 6) at zoom 6.
// The second result also shows that the first translation was undone, or it would be 32 and 16.
TEST(DrawTranspose, ModulePassesAppendATranslationAndItsOpposite)
{
    GdiplusSession gdiplus;
    TransposeBench t(2.0f, 1.0f);
    TestCanvas canvas(10, 10);
    t.transpose->DrawCustomRight(-1.5f, 0.0f, &t.bench.View(), canvas.Graphics(), 10.0f, 0);
    t.transpose->DrawCustom2Right(&t.bench.View(), canvas.Graphics(), 6, 0);
    ASSERT_EQ(2u, t.probe->draws.size());
    // The origin -1.5 at zoom 10 is -15; the offset is left out of it because the transform
    // already carries it, and counting both would move the drawing twice.
    EXPECT_EQ(-15, t.probe->draws[0].ox) << "the origin of the module's pass is the element's";
    EXPECT_NEAR(20.0f, t.probe->draws[0].m[4], 1e-5);
    EXPECT_NEAR(10.0f, t.probe->draws[0].m[5], 1e-5);
    EXPECT_NEAR(12.0f, t.probe->draws[1].m[4], 1e-5);
    EXPECT_NEAR(6.0f, t.probe->draws[1].m[5], 1e-5);
    Gdiplus::Matrix after;
    canvas.Graphics()->GetTransform(&after);
    // The opposite translation is added in float arithmetic, so the test asks for nearly zero and
    // not for an exact identity.
    EXPECT_NEAR(0.0f, after.OffsetX(), 1e-5);
    EXPECT_NEAR(0.0f, after.OffsetY(), 1e-5);
}

// The offset is taken from the point, (5, 6) to (3, 5), and added to the view's mouse offset,
// (0.5, 0.25) to (2.5, 1.25). Their sum is the same above and below, and the view must have its
// own offset back after the event.
TEST(DrawTranspose, AMouseEventBelowSeesThePointAndTheViewOffsetMovedWhileItTravels)
{
    TransposeBench t(2.0f, 1.0f);
    t.bench.View().m_mouseOffset = {0.5f, 0.25f};
    t.transpose->MouseEventRight(&t.bench.View(), 3, POINT{40, 50}, 5.0f, 6.0f, nullptr, 8, 0);
    ASSERT_EQ(1u, t.probe->mice.size());
    const CTransformProbe::Mouse& m = t.probe->mice[0];
    EXPECT_EQ(3, m.code);
    EXPECT_EQ(3.0f, m.gx);
    EXPECT_EQ(5.0f, m.gy);
    EXPECT_EQ(2.5f, m.offsetX);
    EXPECT_EQ(1.25f, m.offsetY);
    EXPECT_EQ(0.5f, t.bench.View().m_mouseOffset.x);
    EXPECT_EQ(0.25f, t.bench.View().m_mouseOffset.y);
}

// Only the position moves, from (1, 1) to (3, 2); the size 2 by 2.5 is passed on as it is.
TEST(DrawTranspose, ARegionFromBelowIsMovedByTheOffset)
{
    GdiplusSession gdiplus;
    TransposeBench t(2.0f, 1.0f);
    t.probe->AskRedraw(1.0f, 1.0f, 2.0f, 2.5f);
    EXPECT_EQ((std::vector<std::string>{"3,2,2,2.5"}), t.bench.Requests());
}

// An event at an offset input asks for the square at the last offset and then at the new one, and
// remembers the new one without a draw: the second pair therefore starts at 3,0.
TEST(DrawTranspose, ANewOffsetAsksForTheOldSquareThenTheNewOne)
{
    GdiplusSession gdiplus;
    TransposeBench t(0.0f, 0.0f);
    t.x->m_floatAnswer = 3.0f;
    t.transpose->TriggerId(nullptr, 1, 1);
    EXPECT_EQ((std::vector<std::string>{"0,0,8,8", "3,0,8,8"}), t.bench.Requests());
    // Emptied so that the second list holds only what the next two events send; the modview event
    // must add nothing to it.
    t.bench.ClearRequests();
    t.y->m_floatAnswer = -1.5f;
    t.transpose->TriggerId(nullptr, 2, 2);
    t.transpose->TriggerId(nullptr, 3, 0);  // not an offset input
    EXPECT_EQ((std::vector<std::string>{"3,0,8,8", "3,-1.5,8,8"}), t.bench.Requests());
}

TEST(Transforms, StopTheLargestAreaRequest)
{
    RotateBench r(0.0f, 0.0f, 0.0f);
    TransposeBench t(0.0f, 0.0f);
    // An inverted rectangle, as a search for the largest area starts with. An area joined in by
    // minimum and maximum would lower left and raise bottom.
    float left = 1000.0f, top = 1000.0f, right = -1000.0f, bottom = -1000.0f;
    r.rotate->GetMaxAreaRight(&left, &top, &right, &bottom, 0);
    t.transpose->GetMaxAreaRight(&left, &top, &right, &bottom, 0);
    // Both transforms were given the same four variables, so unchanged values here speak for both
    // of them.
    EXPECT_EQ(1000.0f, left);
    EXPECT_EQ(-1000.0f, bottom);
}

}  // namespace
