// Byte planes and the operations on them: bounds of a plane, the five operations against
// small hand-computed planes, the converters between bitmaps and planes, and consumers
// that ask one producer twice.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/codegen/EngineMutex.h"
#include "frontpanel/BytePlane.h"
#include "frontpanel/InstArgbAddI.h"
#include "frontpanel/InstArgbInv.h"
#include "frontpanel/InstArgbMax.h"
#include "frontpanel/InstArgbMin.h"
#include "frontpanel/InstArgbNorm.h"
#include "frontpanel/InstConvArgbToBmp.h"
#include "frontpanel/InstConvBmpToArgb.h"
#include "frontpanel/PlaneBitmap.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"

namespace {

using Rows = std::vector<std::vector<int>>;

// The width is taken from the first row, so each row must be at least that long or rows[y][x]
// reads past its end. An empty list makes a 0 x 0 plane, while {{}} makes one of width 0 and
// height 1. The result of Make is used unchecked, so the sizes given here must lie within the
// image limits.
std::unique_ptr<CBytePlane> PlaneOf(const Rows& rows)
{
    const int height = int(rows.size());
    const int width = height ? int(rows[0].size()) : 0;
    auto plane = CBytePlane::Make(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            plane->Set(x, y, rows[y][x]);
    return plane;
}

// A missing plane and a plane without pixels stay distinguishable as long as the plane has a
// height: null gives {}, a 0 x 1 plane gives {{}}. A comparison with the result therefore checks
// the size as well as the pixels.
Rows RowsOf(const CBytePlane* plane)
{
    Rows rows;
    if (!plane)
        return rows;
    for (int y = 0; y < plane->m_height; ++y) {
        rows.emplace_back();
        for (int x = 0; x < plane->m_width; ++x)
            rows.back().push_back(plane->Get(x, y));
    }
    return rows;
}

// A producer of planes that replaces its answer at every request, scribbling over the old
// one first, as memory reused after a delete would: a consumer still reading an earlier
// answer sees 0xEE.
class CReplacingPlaneSource : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CReplacingPlaneSource"; }
    CBytePlane* GetArgbLeft(int) override
    {
        // The old answer is overwritten before it is retired, so a consumer that kept the pointer
        // reads 238 in every pixel instead of values that happen to be still right. On the first
        // request there is no old answer, and an empty pointer is retired.
        if (m_answer)
            std::fill(m_answer->m_data.get(), m_answer->m_data.get() + m_answer->PixelCount(), BYTE(0xEE));
        m_old.push_back(std::move(m_answer));
        m_answer = CBytePlane::Copy(m_model.get());
        ++m_requests;
        return m_answer.get();
    }
    // Answers are copies of this plane, so the scribbling never reaches it and each new answer
    // starts from the same pixels.
    std::unique_ptr<CBytePlane> m_model;
    std::unique_ptr<CBytePlane> m_answer;
    // Retired answers stay allocated as long as the source lives. A consumer that reads a stale
    // pointer then fails on a wrong value in a predictable way, where freed memory would make the
    // outcome undefined.
    std::vector<std::unique_ptr<CBytePlane>> m_old;
    int m_requests = 0;
};

class BytePlanes : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_gdiplus.Started()); }

    // A probe that answers the plane at its argb output.
    CRecordingInst* Source(const CBytePlane* plane)
    {
        // Output 0 answers the plane and output 1 the integer, so one probe can feed both inputs
        // of an addI. The probe holds only a raw pointer: the caller keeps the plane alive for as
        // long as requests may reach it.
        auto* source = b.Add<CRecordingInst>(b.Root(), b.Record("Plane", {}, {"argbOutput", "intOutput"}));
        source->m_pointerAnswer = const_cast<CBytePlane*>(plane);
        return source;
    }
    template <typename T>
    T* Make()
    {
        return b.Add<T>(b.Root(), TableRecord(T::kTypeId));
    }

    // An opaque alpha plane and a red plane of {1, 2} joined into a bitmap (by a Join), with
    // a probe on the bitmap output.
    struct JoinedPlanes {
        // The planes are owned here because the probes only point at them. Returning the struct by
        // value moves the pointers but not the planes, so the addresses handed to the probes
        // remain valid in the test.
        std::unique_ptr<CBytePlane> alpha, red;
        CRecordingInst* alphaSource;
        CInstConvArgbToBmp* join;
        CRecordingInst* probe;
    };
    // The parameter lets a test put a subclass of the join into the same wiring. The struct keeps
    // it as a pointer to the base, so such a test has to cast it back.
    template <typename Join = CInstConvArgbToBmp>
    JoinedPlanes JoinAlphaAndRed()
    {
        JoinedPlanes j;
        j.alpha = PlaneOf({{255, 255}});
        j.red = PlaneOf({{1, 2}});
        j.alphaSource = Source(j.alpha.get());
        CRecordingInst* r = Source(j.red.get());
        j.join = Make<Join>();
        j.probe = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {"bitmapInput"}, {}));
        b.Link(j.alphaSource, 0, j.join, 0);
        // Inputs 2 and 3 stay unlinked, so green and blue come out as 0 and the second pixel is
        // 0xFF020000: alpha 255, red 2.
        b.Link(r, 0, j.join, 1);
        b.Link(j.join, 0, j.probe, 0);
        return j;
    }

    // Members are destroyed in reverse order of declaration, so the GDI+ session declared first
    // outlasts the member after it. Swapping the two would shut GDI+ down while bitmaps may still
    // be waiting for their release.
    GdiplusSession m_gdiplus;
    SchematicBuilder b;
};

// The four points lie one step beyond each edge. Comparing the whole plane at the end also catches
// an outside write that landed in another row instead of being dropped.
TEST_F(BytePlanes, GetOutsideAPlaneAnswersZeroAndSetThereChangesNothing)
{
    auto plane = PlaneOf({{1, 2, 3}, {4, 5, 6}});
    for (POINT p : {POINT{-1, 0}, POINT{3, 0}, POINT{0, -1}, POINT{0, 2}}) {
        EXPECT_EQ(0, plane->Get(p.x, p.y)) << p.x << "," << p.y;
        plane->Set(p.x, p.y, 99);
    }
    plane->Set(1, 1, 0x1FF); // the low byte is kept
    EXPECT_EQ((Rows{{1, 2, 3}, {4, 255, 6}}), RowsOf(plane.get()));
}

// Two limits apply, one to the side and one to the number of pixels. A plane of kMaxImageSide x 16
// passes both, while the square of that side is refused for its pixel count alone. Zero is a valid
// size, but a negative one is not.
TEST_F(BytePlanes, SizesBeyondTheImageLimitsAreRefused)
{
    EXPECT_NE(nullptr, CBytePlane::Make(0, 0));
    EXPECT_NE(nullptr, CBytePlane::Make(kMaxImageSide, 16));
    EXPECT_EQ(nullptr, CBytePlane::Make(-1, 4));
    EXPECT_EQ(nullptr, CBytePlane::Make(kMaxImageSide + 1, 1));
    EXPECT_EQ(nullptr, CBytePlane::Make(kMaxImageSide, kMaxImageSide)); // 64 M pixels
    EXPECT_FALSE(IsImageSizeAllowed(0x10000, 0x10000)); // 2^32 does not wrap to 0
    EXPECT_TRUE(IsImageSizeAllowed(4096, 4096));
}

enum class Op { AddI, Inv, Max, Min, Norm };

// In the plane fields {} means no plane at all, whereas {{}} is a real plane of width 0 for which
// a real result is expected.
struct OperationCase {
    const char* name;
    Op op;
    Rows a;            // empty: input 0 answers none
    Rows b;            // input 1 (Max, min); empty: none
    // The whole range of int is valid input. Adding INT_MAX to a pixel of 200 in plain int
    // arithmetic would overflow, yet the expected pixel is 255.
    int n;             // addI's integer
    Rows expected;     // empty: the operation answers none
};

const OperationCase kOperationCases[] = {
    {"addI clamps at 255", Op::AddI, {{200, 10}}, {}, 100, {{255, 110}}},
    {"addI clamps at 0", Op::AddI, {{30, 80}}, {}, -50, {{0, 30}}},
    {"addI without a plane", Op::AddI, {}, {}, 5, {}},
    {"addI with the largest n", Op::AddI, {{0, 1, 200}}, {}, INT_MAX, {{255, 255, 255}}},
    {"addI with the smallest n", Op::AddI, {{0, 1, 255}}, {}, INT_MIN, {{0, 0, 0}}},
    {"addI with 255", Op::AddI, {{0, 1, 255}}, {}, 255, {{255, 255, 255}}},
    {"addI with 254", Op::AddI, {{0, 1, 2}}, {}, 254, {{254, 255, 255}}},
    {"addI with 256", Op::AddI, {{0, 128, 255}}, {}, 256, {{255, 255, 255}}},
    {"addI with -255", Op::AddI, {{0, 254, 255}}, {}, -255, {{0, 0, 0}}},
    {"addI with -254", Op::AddI, {{255, 254, 253}}, {}, -254, {{1, 0, 0}}},
    {"addI with -256", Op::AddI, {{255, 128, 0}}, {}, -256, {{0, 0, 0}}},
    {"addI with INT_MAX - 1", Op::AddI, {{0, 255}}, {}, INT_MAX - 1, {{255, 255}}},
    {"addI with INT_MIN + 1", Op::AddI, {{0, 255}}, {}, INT_MIN + 1, {{0, 0}}},
    {"addI with 0", Op::AddI, {{0, 77, 255}}, {}, 0, {{0, 77, 255}}},
    {"addI of a 0 x 1 plane", Op::AddI, {{}}, {}, INT_MAX, {{}}},
    {"Inv of a column", Op::Inv, {{0}, {255}, {1}}, {}, 0, {{255}, {0}, {254}}},
    {"Max of a row and a column", Op::Max, {{1, 2, 3}}, {{9}, {8}}, 0, {{9, 2, 3}, {8, 0, 0}}},
    {"min of a row and a column", Op::Min, {{1, 2, 3}}, {{9}, {8}}, 0, {{1, 0, 0}, {0, 0, 0}}},
    {"Max at the byte's ends", Op::Max, {{0, 255}}, {{255, 0}}, 0, {{255, 255}}},
    {"min at the byte's ends", Op::Min, {{0, 255}}, {{255, 0}}, 0, {{0, 0}}},
    {"Norm of a range of 1", Op::Norm, {{254, 255}}, {}, 0, {{0, 255}}},
    {"Norm of a range of 25", Op::Norm, {{0, 25}}, {}, 0, {{0, 254}}},
    {"Norm of a range of 29", Op::Norm, {{3, 32}}, {}, 0, {{0, 254}}},
    {"Norm of a range of 31", Op::Norm, {{224, 255}}, {}, 0, {{0, 254}}},
    {"Norm of a range of 3", Op::Norm, {{0, 3, 1}}, {}, 0, {{0, 255, 85}}},
    {"Norm of one pixel", Op::Norm, {{200}}, {}, 0, {{0}}},
    {"Inv", Op::Inv, {{0, 1}, {128, 255}}, {}, 0, {{255, 254}, {127, 0}}},
    {"Inv without a plane", Op::Inv, {}, {}, 0, {}},
    {"Max over the larger size", Op::Max, {{10, 10}, {10, 10}}, {{5, 5, 5}}, 0, {{10, 10, 5}, {10, 10, 0}}},
    {"min over the larger size", Op::Min, {{10, 10}, {10, 10}}, {{5, 5, 5}}, 0, {{5, 5, 0}, {0, 0, 0}}},
    {"Max with input 0 missing", Op::Max, {}, {{7, 8}}, 0, {{7, 8}}},
    {"min with input 1 missing", Op::Min, {{3, 4}}, {}, 0, {{3, 4}}},
    {"Max with both missing", Op::Max, {}, {}, 0, {}},
    {"Norm of a flat plane", Op::Norm, {{7, 7}, {7, 7}}, {}, 0, {{0, 0}, {0, 0}}},
    {"Norm of 100 and 125 (the float step)", Op::Norm, {{100, 125, 110}}, {}, 0, {{0, 254, 101}}},
    {"Norm of 0 to 255", Op::Norm, {{0, 255, 128}}, {}, 0, {{0, 255, 128}}},
    {"Norm of a range of 2", Op::Norm, {{4, 6, 5}}, {}, 0, {{0, 255, 127}}},
    {"Norm without a plane", Op::Norm, {}, {}, 0, {}},
};

TEST_F(BytePlanes, OperationsComputeTheirPlanes)
{
    for (const OperationCase& c : kOperationCases) {
        auto a = c.a.empty() ? nullptr : PlaneOf(c.a);
        auto bPlane = c.b.empty() ? nullptr : PlaneOf(c.b);
        CRecordingInst* first = Source(a.get());
        CRecordingInst* second = Source(bPlane.get());
        // The second probe serves either role: its integer output feeds addI, its plane output
        // feeds Max and min. For the other operations it stays unlinked.
        second->m_intAnswer = c.n;
        CInst* op = nullptr;
        switch (c.op) {
        case Op::AddI:
            op = Make<CInstArgbAddI>();
            b.Link(second, 1, op, 1);
            break;
        case Op::Inv: op = Make<CInstArgbInv>(); break;
        case Op::Max: op = Make<CInstArgbMax>(); break;
        case Op::Min: op = Make<CInstArgbMin>(); break;
        // Norm stretches the plane's own range to 0..255 and drops the fraction. For {4, 6, 5} the
        // step is 127.5, so 5 becomes 127. For 100 to 125 the step 10.2 held as a float is
        // slightly too small, so 25 steps end just under 255 and give 254. A flat plane has no
        // range to divide by and gives zeros.
        case Op::Norm: op = Make<CInstArgbNorm>(); break;
        }
        b.Link(first, 0, op, 0);
        // Max and min cover the larger width and height, and a pixel outside one of the planes
        // counts as 0: min of a 2 x 2 and a 3 x 1 plane is 3 x 2 with only {5, 5} left in its top
        // row. A missing plane is not treated as zeros; the other plane's values come through
        // unchanged.
        if (c.op == Op::Max || c.op == Op::Min)
            b.Link(second, 0, op, 1);
        CBytePlane* result = op->GetArgbLeft(0);
        if (c.expected.empty()) {
            EXPECT_EQ(nullptr, result) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, result) << c.name;
        EXPECT_EQ(c.expected, RowsOf(result)) << c.name;
        // With one input missing, Max and min give values equal to the remaining plane, so only
        // comparing pointers shows that a copy was made. Handing out the producer's plane would
        // tie the result to memory the producer may replace.
        EXPECT_NE(a.get(), result) << c.name << ": the result is the operation's own";
        EXPECT_NE(bPlane.get(), result) << c.name;
    }
}

TEST_F(BytePlanes, AddIAsksForItsIntegerEvenWithoutAPlaneAndKeepsItsOldResult)
{
    auto plane = PlaneOf({{1}});
    CRecordingInst* source = Source(plane.get());
    source->m_intAnswer = 2;
    auto* add = Make<CInstArgbAddI>();
    b.Link(source, 0, add, 0);
    b.Link(source, 1, add, 1);
    CBytePlane* first = add->GetArgbLeft(0);
    ASSERT_NE(nullptr, first);
    // From here the producer answers no plane. The calls are cleared so that the count below
    // covers only the second request.
    source->m_pointerAnswer = nullptr;
    source->Clear();
    EXPECT_EQ(nullptr, add->GetArgbLeft(0));
    EXPECT_EQ(2u, source->m_calls.size()) << "the plane, then the integer";
    // Answering none does not discard the stored result: it is the same object and still holds 1 +
    // 2 = 3.
    EXPECT_EQ(first, add->m_pResult.get());
    EXPECT_EQ((Rows{{3}}), RowsOf(add->m_pResult.get()));
}

TEST_F(BytePlanes, EventsFireAsEachOperationSays)
{
    auto* probe = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {"argbInput"}, {}));
    struct Row {
        CInst* op;
        int input;
        bool fires;
    };
    CInst* add = Make<CInstArgbAddI>();
    CInst* norm = Make<CInstArgbNorm>();
    CInst* inv = Make<CInstArgbInv>();
    CInst* max = Make<CInstArgbMax>();
    CInst* min = Make<CInstArgbMin>();
    // All five operations share input 0 of one probe, so its calls must be cleared before each
    // row.
    for (CInst* op : {add, norm, inv, max, min})
        b.Link(op, 0, probe, 0);
    const Row rows[] = {{add, 1, true}, {add, 0, false}, {norm, 0, true}, {inv, 0, false},
                        {max, 1, false}, {min, 0, false}};
    for (const Row& row : rows) {
        probe->Clear();
        row.op->TriggerId(probe, 77, row.input);
        // A firing operation passes on the sender and the stamp it received, not itself or a new
        // stamp.
        const std::vector<std::string> expected =
            row.fires ? std::vector<std::string>{"TriggerId(" + CRecordingInst::Arg(probe) + ",77) @0"}
                      : std::vector<std::string>{};
        EXPECT_EQ(expected, probe->m_calls) << row.op->GetClassName() << " input " << row.input;
    }
}

// Two inputs linked to one producer: its second answer replaces its first, and the
// consumer has copied the first before asking again.
TEST_F(BytePlanes, ASecondRequestToOneProducerLeavesTheFirstAnswerIntact)
{
    auto* source = b.Add<CReplacingPlaneSource>(b.Root(), b.Record("Replacing", {}, {"argbOutput"}));
    source->m_model = PlaneOf({{10, 200}});
    auto* max = Make<CInstArgbMax>();
    b.Link(source, 0, max, 0);
    b.Link(source, 0, max, 1);
    // If Max had kept the first answer's pointer, the second request would have turned it into
    // 0xEE, and the result would be {238, 238}.
    EXPECT_EQ((Rows{{10, 200}}), RowsOf(max->GetArgbLeft(0)));

    auto* inv = Make<CInstArgbInv>();
    b.Link(source, 0, inv, 0);
    auto* toBitmap = Make<CInstConvArgbToBmp>();
    for (int channel = 0; channel < 4; ++channel)
        b.Link(inv, 0, toBitmap, channel);
    CPlaneBitmap* record = toBitmap->GetBitmapLeft(0);
    ASSERT_NE(nullptr, record);
    ASSERT_NE(nullptr, record->m_pBitmap);
    Gdiplus::Color color;
    record->m_pBitmap->GetPixel(0, 0, &color);
    EXPECT_EQ(0xF5F5F5F5u, color.GetValue()); // 255 - 10 in all four channels
    record->m_pBitmap->GetPixel(1, 0, &color);
    // 255 - 200 = 55 = 0x37, again in all four channels.
    EXPECT_EQ(0x37373737u, color.GetValue());
}

// The record must have a bitmap, since the pointer is used unchecked. The value is laid out as
// 0xAARRGGBB.
Gdiplus::ARGB PixelOf(CPlaneBitmap* record, int x, int y)
{
    Gdiplus::Color color;
    record->m_pBitmap->GetPixel(x, y, &color);
    return color.GetValue();
}

// The constructor takes the planes in the order alpha, red, green, blue. A missing alpha plane
// counts as 255 and a missing colour plane as 0.
TEST_F(BytePlanes, PlanesBecomeABitmapWithOpaqueBlackWhereNoPlaneReaches)
{
    // Only alpha, 4 x 3: black pixels with that alpha.
    auto alpha = PlaneOf({{0, 64, 128, 255}, {1, 2, 3, 4}, {9, 9, 9, 9}});
    CPlaneBitmap onlyAlpha(alpha.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(4, onlyAlpha.m_width);
    EXPECT_EQ(3, onlyAlpha.m_height);
    EXPECT_EQ(0x40000000u, PixelOf(&onlyAlpha, 1, 0)) << "kept unpremultiplied";
    EXPECT_EQ(0x09000000u, PixelOf(&onlyAlpha, 3, 2));

    // A 4 x 4 red plane and a 2 x 2 green one.
    auto red = PlaneOf({{200, 200, 200, 200}, {200, 200, 200, 200}, {200, 200, 200, 200}, {200, 200, 200, 200}});
    auto green = PlaneOf({{50, 60}, {70, 80}});
    CPlaneBitmap mixed(nullptr, red.get(), green.get(), nullptr);
    EXPECT_EQ(4, mixed.m_width);
    // Red 200 is 0xC8 and green 80 is 0x50. Column 2 and beyond lie outside the green plane, so
    // only the red remains there.
    EXPECT_EQ(0xFFC85000u, PixelOf(&mixed, 1, 1));
    EXPECT_EQ(0xFFC83C00u, PixelOf(&mixed, 1, 0));
    EXPECT_EQ(0xFFC80000u, PixelOf(&mixed, 3, 3));
    EXPECT_EQ(0xFFC80000u, PixelOf(&mixed, 2, 0));

    // With no planes there is no size to take, so the record exists without a bitmap and a caller
    // has to test m_pBitmap before using it.
    CPlaneBitmap none(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(0, none.m_width);
    EXPECT_EQ(nullptr, none.m_pBitmap);
}

TEST_F(BytePlanes, ABitmapSplitsIntoItsFourChannelsOncePerStamp)
{
    auto* bitmap = new Gdiplus::Bitmap(2, 1, PixelFormat32bppARGB);
    bitmap->SetPixel(0, 0, Gdiplus::Color(0x80102030));
    bitmap->SetPixel(1, 0, Gdiplus::Color(0xFFFEFDFC));
    CPlaneBitmap record(bitmap);
    auto* source = b.Add<CRecordingInst>(b.Root(), b.Record("Bitmap", {}, {"bitmapOutput"}));
    auto* split = Make<CInstConvBmpToArgb>();
    auto* probe = b.Add<CRecordingInst>(b.Root(),
                                        b.Record("Probe", {"argbInput", "argbInput", "argbInput", "argbInput"}, {}));
    b.Link(source, 0, split, 0);
    for (int i = 0; i < 4; ++i)
        b.Link(split, i, probe, i);

    EXPECT_EQ(nullptr, split->GetArgbLeft(0)) << "no bitmap yet";
    source->m_pointerAnswer = &record;
    // The bitmap was put in place without an event, and the split has already answered once
    // without one. Setting the flag makes the next request split again.
    split->m_bRebuild = 1;
    // Outputs 0 to 3 are alpha, red, green and blue: 0x80102030 gives 0x80, 0x10, 0x20 and 0x30 as
    // the first pixel of each plane.
    const Rows expected[4] = {{{0x80, 0xFF}}, {{0x10, 0xFE}}, {{0x20, 0xFD}}, {{0x30, 0xFC}}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], RowsOf(split->GetArgbLeft(i))) << i;
    EXPECT_EQ(nullptr, split->GetArgbLeft(4));

    // The second event repeats stamp 5 and is dropped, so the probe sees four calls, not eight.
    split->TriggerId(source, 5, 0);
    split->TriggerId(source, 5, 0);
    const std::string fired = "TriggerId(" + CRecordingInst::Arg(source) + ",5)";
    EXPECT_EQ((std::vector<std::string>{fired + " @0", fired + " @1", fired + " @2", fired + " @3"}), probe->m_calls);

    // The bitmap gone: every output answers none, and the planes stay for its return.
    source->m_pointerAnswer = nullptr;
    EXPECT_EQ(nullptr, split->GetArgbLeft(1));
    EXPECT_NE(nullptr, split->m_pPlanes[1]);
}

TEST_F(BytePlanes, PlanesBecomeABitmapOncePerStampAndAfterAReleaseAgain)
{
    JoinedPlanes j = JoinAlphaAndRed();
    CBytePlane* red = j.red.get();
    CRecordingInst* a = j.alphaSource;
    CInstConvArgbToBmp* join = j.join;
    CRecordingInst* probe = j.probe;

    CPlaneBitmap* first = join->GetBitmapLeft(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0xFF020000u, PixelOf(first, 1, 0));
    EXPECT_EQ(first, join->GetBitmapLeft(0)) << "no rebuild without an event";

    // Changing a plane in place tells the join nothing; the new value shows only after an event or
    // a release.
    red->Set(1, 0, 9);
    // Both events carry stamp 3, as when one change arrives along several links, so the output
    // fires once even though the inputs differ.
    join->TriggerId(a, 3, 1);
    join->TriggerId(a, 3, 2);
    EXPECT_EQ(1u, probe->m_calls.size());
    EXPECT_EQ(0xFF090000u, PixelOf(join->GetBitmapLeft(0), 1, 0));

    red->Set(1, 0, 4);
    // The release drops the made record without any event, so the next request has to build it
    // again and picks up the 4.
    join->ReleaseResources();
    EXPECT_EQ(0xFF040000u, PixelOf(join->GetBitmapLeft(0), 1, 0));
}

// The queued update is the record's making: it takes the planes as they are now and
// fires nothing.
TEST_F(BytePlanes, AQueuedUpdateRemakesTheBitmapFromThePlanes)
{
    JoinedPlanes j = JoinAlphaAndRed();
    CBytePlane* red = j.red.get();
    CInstConvArgbToBmp* join = j.join;
    CRecordingInst* probe = j.probe;
    ASSERT_NE(nullptr, join->GetBitmapLeft(0));
    EXPECT_EQ(0xFF020000u, PixelOf(join->GetBitmapLeft(0), 1, 0));

    // Without the update below, the request would still answer the earlier record with red 2, as
    // no event announces this change.
    red->Set(1, 0, 7);
    join->QueuedUpdate();
    ASSERT_NE(nullptr, join->GetBitmapLeft(0));
    EXPECT_EQ(0xFF070000u, PixelOf(join->GetBitmapLeft(0), 1, 0));
    EXPECT_TRUE(probe->m_calls.empty());
}

// Every making of the record, from an event with a new stamp or from a request after the
// rebuild flag was set, runs through the join's own queued update; nothing is put on the
// editor's redraw queue.
TEST_F(BytePlanes, TheJoinMakesItsBitmapThroughItsOwnQueuedUpdate)
{
    struct CountingJoin : CInstConvArgbToBmp {
        using CInstConvArgbToBmp::CInstConvArgbToBmp;
        // The count rises only when the join calls the update virtually. The base version must
        // still run, or no bitmap would be made.
        void QueuedUpdate() override
        {
            ++m_updates;
            CInstConvArgbToBmp::QueuedUpdate();
        }
        int m_updates = 0;
    };
    JoinedPlanes j = JoinAlphaAndRed<CountingJoin>();
    // The cast is valid only because the helper was instantiated with CountingJoin.
    auto* join = static_cast<CountingJoin*>(j.join);

    struct Step {
        const char* what;
        std::function<void()> act;
        // This is the running total after the step, not the updates of that step alone, so the
        // steps depend on their order. The new stamp raises it to 2 with no request in between:
        // the event itself makes the record when no paint is in the way.
        int updates;
    };
    const Step steps[] = {
        {"first request", [&] { join->GetBitmapLeft(0); }, 1},
        {"second request", [&] { join->GetBitmapLeft(0); }, 1},
        {"event with a new stamp", [&] { join->TriggerId(j.alphaSource, 3, 0); }, 2},
        {"event with the same stamp", [&] { join->TriggerId(j.alphaSource, 3, 1); }, 2},
        {"release, then request", [&] { join->ReleaseResources(); join->GetBitmapLeft(0); }, 3},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(step.updates, join->m_updates) << step.what;
    }
    EXPECT_EQ(0, b.Synth().m_redrawQueue.GetSize());
}

// An event with the engine lock held (a host parameter's, a worker's) while another thread
// paints (it holds the GUI lock) waits for neither: the join fires at once and makes its
// record, from the planes as they then are, at the next request.
TEST_F(BytePlanes, AnEventWithTheEngineLockHeldWaitsForNoPaintAndTheRecordIsMadeAtTheNextRequest)
{
    JoinedPlanes j = JoinAlphaAndRed();
    // The first request makes a record with red 2, so the later 0xFF090000 can only come from a
    // remake.
    ASSERT_NE(nullptr, j.join->GetBitmapLeft(0));
    j.red->Set(1, 0, 9);
    EXPECT_TRUE(ThroughWhileTheGuiLockIsHeld(
        [&] {
            // The lock is taken in the constructor and held to the end of the lambda, so the whole
            // event, including the firing of the output, runs under it.
            CSingleLock lock(&EngineMutex, true);
            j.join->TriggerId(j.alphaSource, 44, 0);
        },
        [] {}))
        << "the event waited for the paint";
    EXPECT_EQ(1u, j.probe->m_calls.size()) << "the outputs fired with the event";
    EXPECT_EQ(0xFF090000u, PixelOf(j.join->GetBitmapLeft(0), 1, 0));
}

}
