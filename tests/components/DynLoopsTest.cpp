// Dyn groups whose exits feed entries: loops through an exit of the same group, two groups
// feeding each other, several units at once; entries left without a routine wherever they
// stand in the code; delays in loops and unlinked. Each shape is run through the closure
// thunk against counts by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "components/InstAdd.h"
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynMult.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynWrap.h"
#include "tests/components/DynFixture.h"
#include "tests/support/MessageRecorder.h"

namespace {

using Row = std::array<float, 4>;
using Values = std::vector<float>;

CInstEynFloat* Constant(DynGroup& g, float value)
{
    CInstEynFloat* member = g.Member<CInstEynFloat>();
    g.FloatSource(value, member, 0);
    return member;
}

// An entry fed by the exit: the exit is made first and linked to its input by the shape.
CInstEynIn* EntryOf(DynGroup& g, CInstEynOut* exit)
{
    CInstEynIn* entry = g.Member<CInstEynIn>();
    g.Link(exit, entry, 0);
    return entry;
}

// Lane 0 of the first n ticks; every lane must agree.
Values Ticks(DynGroup& g, const CCodeClosure& closure, int n)
{
    Values values;
    for (int tick = 0; tick < n; ++tick) {
        const Row row = g.Tick(closure);
        EXPECT_TRUE(row[1] == row[0] && row[2] == row[0] && row[3] == row[0]) << "tick " << tick;
        values.push_back(row[0]);
    }
    return values;
}

}  // namespace

TEST(DynLoops, AnExitFeedingEntriesOfItsOwnGroupReadsItsResultOfTheTickBefore)
{
    // Each shape gets the group's exit and answers the member that the exit's input is
    // linked to; e is the exit's result of the tick before.
    using Shape = std::function<CInst*(DynGroup&, CInstEynOut*)>;
    const struct {
        const char* name;
        Shape shape;
        Values expected;
    } cases[] = {
        {"e + 1", [](DynGroup& g, CInstEynOut* x) { return g.Op<CInstEynAdd>(EntryOf(g, x), Constant(g, 1)); },
         {1, 2, 3, 4, 5}},
        {"1 + e", [](DynGroup& g, CInstEynOut* x) { return g.Op<CInstEynAdd>(Constant(g, 1), EntryOf(g, x)); },
         {1, 2, 3, 4, 5}},
        {"e * 2 + 1",
         [](DynGroup& g, CInstEynOut* x) {
             return g.Op<CInstEynAdd>(g.Op<CInstEynMult>(EntryOf(g, x), Constant(g, 2)), Constant(g, 1));
         },
         {1, 3, 7, 15, 31}},
        {"two entries: e + e + 1",
         [](DynGroup& g, CInstEynOut* x) {
             return g.Op<CInstEynAdd>(g.Op<CInstEynAdd>(EntryOf(g, x), EntryOf(g, x)), Constant(g, 1));
         },
         {1, 3, 7, 15, 31}},
        {"one entry read twice: e + e + 1",
         [](DynGroup& g, CInstEynOut* x) {
             CInstEynIn* entry = EntryOf(g, x);
             return g.Op<CInstEynAdd>(g.Op<CInstEynAdd>(entry, entry), Constant(g, 1));
         },
         {1, 3, 7, 15, 31}},
        // The delay holds the entry's value one tick more: e of two ticks before.
        {"delay(e) + 1",
         [](DynGroup& g, CInstEynOut* x) {
             return g.Op<CInstEynAdd>(g.Op<CInstEynDelay>(EntryOf(g, x)), Constant(g, 1));
         },
         {1, 1, 2, 2, 3}},
        // The exit reads a delay whose input adds the entry: the delayed count.
        {"delay(e + 1)",
         [](DynGroup& g, CInstEynOut* x) {
             return g.Op<CInstEynDelay>(g.Op<CInstEynAdd>(EntryOf(g, x), Constant(g, 1)));
         },
         {0, 1, 1, 2, 2}},
        // The entry reads a poly sum outside the group that reads the exit: its block is
        // built inside the exit's build, and its tick gets the exit's row of the tick before.
        {"entry(poly sum of e and 0.5) + 1",
         [](DynGroup& g, CInstEynOut* x) {
             CInstAdd* sum = g.Add<CInstAdd>(ToolboxRecord("AddPoly"));
             g.Link(x, sum, 0);
             g.Link(g.Probe(2, 0.5f), sum, 1);
             CInstEynIn* entry = g.Member<CInstEynIn>();
             g.Link(sum, entry, 0);
             return g.Op<CInstEynAdd>(entry, Constant(g, 1));
         },
         {1.5f, 3, 4.5f, 6, 7.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder rec;
        DynGroup g;
        CInstEynOut* exit = g.Out(nullptr);
        g.Link(c.shape(g, exit), exit, 0);
        const CCodeClosure closure = g.Pull(exit);
        ASSERT_NE(closure.code, 0u);
        EXPECT_EQ(Ticks(g, closure, 5), c.expected);
        // A second unit counts from the start in a block of its own.
        g.NewUnit();
        const CCodeClosure second = g.Pull(exit);
        EXPECT_EQ(second.code, closure.code);
        EXPECT_NE(second.data, closure.data);
        EXPECT_EQ(Ticks(g, second, 5), c.expected);
        EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
    }
}

TEST(DynLoops, TwoGroupsFeedingEachOtherCountTogether)
{
    // a = entry(b) + 1 and b = entry(a) + 10: whichever exit is pulled, the other one reads
    // it through the same tick's call and gets its result of the tick before.
    const struct {
        const char* name;
        bool pullB;
        Values expected;
        float otherLast;
    } cases[] = {
        // b = a of the tick before + 10, then a = b + 1.
        {"a pulled", false, {11, 22, 33, 44}, 43},
        // a = b of the tick before + 1, then b = a + 10.
        {"b pulled", true, {11, 22, 33, 44}, 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder rec;
        DynGroup g;
        CInstEynOut* a = g.Out(nullptr);
        CInstEynOut* b = g.Out(nullptr);
        g.Link(g.Op<CInstEynAdd>(EntryOf(g, b), Constant(g, 1)), a, 0);
        g.Link(g.Op<CInstEynAdd>(EntryOf(g, a), Constant(g, 10)), b, 0);
        CInstEynOut* pulled = c.pullB ? b : a;
        CInstEynOut* other = c.pullB ? a : b;
        const CCodeClosure closure = g.Pull(pulled);
        ASSERT_NE(closure.code, 0u);
        // The other exit was built for the unit by the entry's pull; its pair is the one
        // the entry calls.
        const CCodeClosure inner = g.Pull(other);
        ASSERT_NE(inner.code, 0u);
        EXPECT_NE(inner.data, closure.data);
        EXPECT_EQ(Ticks(g, closure, 4), c.expected);
        // The other exit's block holds its value of the last tick.
        EXPECT_EQ(BlockRow(inner.data, 0x10)[0], c.otherLast);

        // A second unit: both blocks of its own, counting from the start.
        g.NewUnit();
        const CCodeClosure second = g.Pull(pulled);
        EXPECT_EQ(Ticks(g, second, 4), c.expected);
        EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
    }
}

TEST(DynLoops, UnitsLivingAtOnceEachCountInTheirOwnBlocks)
{
    // Three units built one after the other and then ticked in turn, through an exit fed
    // back into its own group and through two groups feeding each other.
    const struct {
        const char* name;
        bool twoGroups;
        float step;  // per tick
    } cases[] = {
        {"own group", false, 1},
        {"two groups", true, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder rec;
        DynGroup g;
        CInstEynOut* a = g.Out(nullptr);
        if (c.twoGroups) {
            CInstEynOut* b = g.Out(nullptr);
            g.Link(g.Op<CInstEynAdd>(EntryOf(g, b), Constant(g, 1)), a, 0);
            g.Link(g.Op<CInstEynAdd>(EntryOf(g, a), Constant(g, 10)), b, 0);
        } else {
            g.Link(g.Op<CInstEynAdd>(EntryOf(g, a), Constant(g, 1)), a, 0);
        }
        struct ReleaseUnit {
            void operator()(CDynCode* unit) const { unit->Release(); }
        };
        std::vector<std::unique_ptr<CDynCode, ReleaseUnit>> units;
        std::vector<CCodeClosure> closures;
        for (int u = 0; u < 3; ++u) {
            units.emplace_back(new CDynCode(DynCodeIdCounter++));
            CCodeClosure closure;
            a->GetPointersLeft(units.back().get(), &closure.code, &closure.data, 0);
            ASSERT_NE(closure.code, 0u);
            closures.push_back(closure);
        }
        // Unit u starts u ticks late.
        DWORD stamp = 100;
        for (int tick = 0; tick < 6; ++tick, ++stamp)
            for (int u = 0; u < 3; ++u)
                if (tick >= u)
                    EXPECT_EQ(RunClosure(&closures[u], stamp)[0], c.step * float(tick - u + 1))
                        << "unit " << u << " tick " << tick;
        EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
    }
}

TEST(DynLoops, AnEntryWithoutARoutineGivesZerosWhereverItStands)
{
    // The entry's call is skipped; what it stores must be zero whatever the code before it
    // left in xmm0: the exit's prologue, an operator, a reciprocal, another group's call.
    enum Place { kFirst, kAfterAdd, kAfterReciprocal, kAfterOtherGroup, kInALoop };
    const struct {
        const char* name;
        Place place;
        Row expected;
    } cases[] = {
        {"straight into the exit", kFirst, {0, 0, 0, 0}},
        {"input 0 of an add after an add", kAfterAdd, {3, 5, 7, 9}},
        {"input 0 of an add after a reciprocal", kAfterReciprocal, {0.5f, 0.25f, 0.125f, 0.0625f}},
        {"input 0 of an add after another group's entry", kAfterOtherGroup, {7, 7, 7, 7}},
        {"in a loop through its own exit", kInALoop, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder rec;
        DynGroup g;
        CInstEynIn* entry = g.Member<CInstEynIn>();
        CStreamProbe* probe = g.Probe(2, 5.0f);
        probe->m_bHandsOutCode = false;
        g.Link(probe, entry, 0);
        CInst* top = nullptr;
        CInstEynOut* exit = g.Out(nullptr);
        switch (c.place) {
        case kFirst:
            top = entry;
            break;
        case kAfterAdd:
            top = g.Op<CInstEynAdd>(entry, g.Op<CInstEynAdd>(g.In({1, 2, 3, 4}), g.In({2, 3, 4, 5})));
            break;
        case kAfterReciprocal:
            top = g.Op<CInstEynAdd>(entry, g.Op<CInstEynOneOverX>(g.In({2, 4, 8, 16})));
            break;
        case kAfterOtherGroup:
            top = g.Op<CInstEynAdd>(entry, EntryOf(g, g.Out(g.In({7, 7, 7, 7}))));
            break;
        case kInALoop:
            top = g.Op<CInstEynAdd>(entry, g.Op<CInstEynMult>(EntryOf(g, exit), Constant(g, 0)));
            break;
        }
        g.Link(top, exit, 0);
        const CCodeClosure closure = g.Pull(exit);
        ASSERT_NE(closure.code, 0u);
        EXPECT_TRUE(rec.Saw("CInstEynIn::InitDataLeft> pInput0Func==NULL"));
        EXPECT_EQ(BlockRow(closure.data, entry->m_resultSlot), (Row{0, 0, 0, 0}));
        for (int tick = 0; tick < 3; ++tick) {
            const Row row = g.Tick(closure);
            for (int lane = 0; lane < 4; ++lane)
                EXPECT_TRUE(c.place == kAfterReciprocal ? NearEstimate(row[lane], c.expected[lane])
                                                        : row[lane] == c.expected[lane])
                    << "tick " << tick << " lane " << lane << ": " << row[lane];
            EXPECT_EQ(BlockRow(closure.data, entry->m_resultSlot), (Row{0, 0, 0, 0})) << "tick " << tick;
        }
    }
}

TEST(DynLoops, UnlinkedDelaysReadZeros)
{
    // A delay without an input takes no part; what reads it reads zeros, not another
    // member's slot or a byte outside the block.
    using Shape = std::function<CInst*(DynGroup&, CInst*)>;
    const struct {
        const char* name;
        Shape shape;
        Row expected;
    } cases[] = {
        {"straight into the exit", [](DynGroup&, CInst* d) { return d; }, {0, 0, 0, 0}},
        {"through a reciprocal", [](DynGroup& g, CInst* d) { return g.Op<CInstEynOneOverX>(d); }, {0, 0, 0, 0}},
        {"through a delay", [](DynGroup& g, CInst* d) { return g.Op<CInstEynDelay>(d); }, {0, 0, 0, 0}},
        {"through a delay of a sum with it", [](DynGroup& g, CInst* d) {
             return g.Op<CInstEynDelay>(g.Op<CInstEynAdd>(g.In({1, 2, 3, 4}), d)); }, {0, 0, 0, 0}},
        {"through a sum with it", [](DynGroup& g, CInst* d) { return g.Op<CInstEynAdd>(d, g.In({1, 2, 3, 4})); },
         {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DynGroup g;
        CInstEynDelay* delay = g.Member<CInstEynDelay>();
        const CCodeClosure closure = g.Pull(g.Out(c.shape(g, delay)));
        for (int tick = 0; tick < 3; ++tick)
            EXPECT_EQ(g.Tick(closure), c.expected) << "tick " << tick;
    }
}

TEST(DynLoops, DelaysInALoopDelayInWhateverOrderTheyCompile)
{
    // d1 = delay(d2), d2 = delay(d1 + 1): the sum counts up every second tick, whichever of
    // the three the exit reads.
    enum Read { kSum, kFirstDelay, kSecondDelay };
    const struct {
        const char* name;
        Read read;
        Values expected;
    } cases[] = {
        {"the sum", kSum, {1, 1, 2, 2, 3, 3}},
        {"the first delay", kFirstDelay, {0, 0, 1, 1, 2, 2}},
        {"the second delay", kSecondDelay, {0, 1, 1, 2, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DynGroup g;
        CInstEynDelay* d1 = g.Member<CInstEynDelay>();
        CInstEynDelay* d2 = g.Member<CInstEynDelay>();
        CInstEynAdd* sum = g.Op<CInstEynAdd>(d1, Constant(g, 1));
        g.Link(d2, d1, 0);
        g.Link(sum, d2, 0);
        CInst* read = c.read == kSum ? static_cast<CInst*>(sum) : c.read == kFirstDelay ? d1 : d2;
        const CCodeClosure closure = g.Pull(g.Out(read));
        EXPECT_EQ(Ticks(g, closure, 6), c.expected);
    }
}

TEST(DynLoops, NestedGroupsWithDelaysAndLoopsCallTheInnerGroupOncePerTick)
{
    // inner = delay(inner + 1) counts 0, 1, 2, ...; the outer group adds 100 to it and
    // feeds itself back: outer = entry(inner) + 100 + entry(outer) * 0.
    MessageRecorder rec;
    DynGroup g;
    CInstEynDelay* delay = g.Member<CInstEynDelay>();
    g.Link(g.Op<CInstEynAdd>(delay, Constant(g, 1)), delay, 0);
    CInstEynOut* inner = g.Out(delay);
    CInstEynOut* outer = g.Out(nullptr);
    CInstEynIn* fromInner = EntryOf(g, inner);
    CInstEynIn* fromInnerAgain = EntryOf(g, inner);
    g.Link(g.Op<CInstEynAdd>(g.Op<CInstEynAdd>(fromInner, fromInnerAgain),
                             g.Op<CInstEynMult>(EntryOf(g, outer), Constant(g, 0))),
           outer, 0);
    const CCodeClosure closure = g.Pull(outer);
    ASSERT_NE(closure.code, 0u);
    EXPECT_EQ(Ticks(g, closure, 5), (Values{0, 2, 4, 6, 8}));
    EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
}

TEST(DynLoops, AMonoExitsUnitsEachReadTheirOwnBlockOfAnExitFedBackIntoItself)
{
    // counter = entry(counter) + 1 per unit; the mono group adds 1 to it, so each unit
    // gives four lanes of counter + 1. A unit adopted two ticks later counts from 1.
    MessageRecorder rec;
    DynGroup g;
    CInstEynOut* counter = g.Out(nullptr);
    g.Link(g.Op<CInstEynAdd>(EntryOf(g, counter), Constant(g, 1)), counter, 0);
    CInstEynToMono* mono = g.ToMono(g.Op<CInstEynAdd>(EntryOf(g, counter), Constant(g, 1)));
    CDynCode* first = new CDynCode(DynCodeIdCounter++);
    CDynCode* second = new CDynCode(DynCodeIdCounter++);
    CDynCode* late = new CDynCode(DynCodeIdCounter++);
    for (CDynCode* unit : {first, second, late})
        unit->NoteOn(0);
    mono->BuildCodeRight(first, 0);
    mono->BuildCodeRight(second, 0);
    const struct {
        bool adoptLate;
        float sample;  // per unit: 4 x (count + 1)
    } ticks[] = {
        {false, 2 * 4 * 2.0f},
        {false, 2 * 4 * 3.0f},
        {true, 2 * 4 * 4.0f + 4 * 2.0f},
        {false, 2 * 4 * 5.0f + 4 * 3.0f},
    };
    UINT stamp = 10;
    for (const auto& t : ticks) {
        if (t.adoptLate)
            mono->BuildCodeRight(late, 0);
        EXPECT_EQ(mono->GetSampleLeft(stamp, 0), t.sample) << "stamp " << stamp;
        ++stamp;
    }
    EXPECT_EQ(mono->Count(), 3);
    EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
    for (CDynCode* unit : {first, second, late})
        unit->Release();
    EXPECT_EQ(mono->Count(), 0);
}

TEST(DynLoops, MembersSharedByANestedGroupAndItsOuterGroupPlayInBothWhicheverExitBuildsFirst)
{
    // A value read by an inner group and by the outer group that reads the inner exit
    // through an entry; and an entry of a counter's exit read by the counter's own group and
    // by a second group. The exit pulled first builds the other one from its entry's data
    // pass; each exit lays the shared members out in its own block.
    for (bool innerFirst : {false, true}) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(innerFirst ? "inner exit pulled first" : "outer exit pulled first") +
                         (swapped ? ", the sum's inputs swapped" : ""));
            MessageRecorder rec;
            DynGroup g;
            CInstEynFloat* half = Constant(g, 0.5f);
            CInstEynOut* inner = g.Out(g.Op<CInstEynMult>(g.In({1, 2, 3, 4}), half));
            CInstEynIn* entry = EntryOf(g, inner);
            CInstEynOut* outer = g.Out(swapped ? g.Op<CInstEynAdd>(half, entry) : g.Op<CInstEynAdd>(entry, half));
            const CCodeClosure first = g.Pull(innerFirst ? inner : outer);
            const CCodeClosure second = g.Pull(innerFirst ? outer : inner);
            const CCodeClosure& innerPair = innerFirst ? first : second;
            const CCodeClosure& outerPair = innerFirst ? second : first;
            ASSERT_NE(innerPair.code, 0u);
            ASSERT_NE(outerPair.code, 0u);
            EXPECT_EQ(g.Tick(outerPair), (Row{1.0f, 1.5f, 2.0f, 2.5f}));
            EXPECT_EQ(g.Tick(innerPair), (Row{0.5f, 1.0f, 1.5f, 2.0f}));
            EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
        }
    }
    for (bool counterFirst : {false, true}) {
        SCOPED_TRACE(counterFirst ? "the counter pulled first" : "the second group pulled first");
        MessageRecorder rec;
        DynGroup g;
        CInstEynOut* counter = g.Out(nullptr);
        CInstEynIn* entry = EntryOf(g, counter);
        g.Link(g.Op<CInstEynAdd>(entry, Constant(g, 1)), counter, 0);
        CInstEynOut* doubled = g.Out(g.Op<CInstEynMult>(entry, Constant(g, 2)));
        if (counterFirst)
            ASSERT_NE(g.Pull(counter).code, 0u);
        const CCodeClosure closure = g.Pull(doubled);
        ASSERT_NE(closure.code, 0u);
        // The counter's routine runs once a tick, from the second group's call.
        EXPECT_EQ(Ticks(g, closure, 4), (Values{2, 4, 6, 8}));
        EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
    }
}

TEST(DynLoops, ALoopComputesEachMemberAfterItsInputsWhereverTheRoutineEntersIt)
{
    // sum = delay + 0.25, phase = wrap(sum, 1), delay = delay(phase): read at the sum, the
    // routine enters the loop at the sum, whose inputs lead through the delay to the wrap;
    // the wrap still reads the sum of this tick.
    for (bool atSum : {true, false}) {
        SCOPED_TRACE(atSum ? "the exit reads the sum" : "the exit reads the wrap");
        MessageRecorder rec;
        DynGroup g;
        CInstEynDelay* delay = g.Member<CInstEynDelay>();
        CInstEynAdd* sum = g.Op<CInstEynAdd>(delay, Constant(g, 0.25f));
        CInstEynWrap* phase = g.Op<CInstEynWrap>(sum, Constant(g, 1.0f));
        g.Link(phase, delay, 0);
        const CCodeClosure closure = g.Pull(g.Out(atSum ? static_cast<CInst*>(sum) : phase));
        ASSERT_NE(closure.code, 0u);
        EXPECT_EQ(Ticks(g, closure, 6), atSum ? (Values{0.25f, 0.5f, 0.75f, 1.0f, 0.25f, 0.5f})
                                              : (Values{0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f}));
        EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
    }
}
