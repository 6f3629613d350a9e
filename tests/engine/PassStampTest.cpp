// Pass stamps: how they are taken, and how equal stamps end cycles and repeated paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

TEST(PassStamp, TakingAStampReturnsTheCounterAndRaisesIt)
{
    // Nothing else may take pass stamps while this runs. The counter must also be clear of its
    // wrap, because s + 1 and s + 2 hold only where the counter rises by plain ones.
    UINT s = PassStampCounter.load();
    EXPECT_EQ(s, TakePassStamp());
    EXPECT_EQ(s + 1, TakePassStamp());
    EXPECT_EQ(s + 2, PassStampCounter.load());
}

// The values the components' once-per-stamp filters start at are never handed out: after
// the last stamp comes 1, and a counter found at a start value hands out 1.
TEST(PassStamp, NeverHandsOutAValueThatAFilterStartsAt)
{
    // Row one: a counter at 0xFFFFFFFD hands that value out, then 1, and is left at 2. The last
    // row stops a step earlier: after 0xFFFFFFFC and 0xFFFFFFFD the counter already holds 1, not
    // 0xFFFFFFFE.
    const struct {
        UINT counter;
        UINT first, second, after;
    } kCases[] = {
        {0xFFFFFFFDu, 0xFFFFFFFDu, 1u, 2u},
        {0xFFFFFFFEu, 1u, 2u, 3u},
        {0xFFFFFFFFu, 1u, 2u, 3u},
        {0u, 1u, 2u, 3u},
        {0xFFFFFFFCu, 0xFFFFFFFCu, 0xFFFFFFFDu, 1u},
    };
    for (std::atomic<UINT>* counter : {&PassStampCounter, &AuxStampCounter}) {
        // Both counters are global and shared with other tests, so the old value is put back after
        // the cases. The checks are EXPECT, not ASSERT, so a failed one doesn't skip that.
        const UINT saved = counter->load();
        for (const auto& c : kCases) {
            *counter = c.counter;
            const UINT first = TakeStamp(*counter);
            const UINT second = TakeStamp(*counter);
            EXPECT_EQ(c.first, first) << std::hex << c.counter;
            EXPECT_EQ(c.second, second) << std::hex << c.counter;
            EXPECT_EQ(c.after, counter->load()) << std::hex << c.counter;
        }
        *counter = saved;
    }
}

TEST(PassStamp, StampsTakenOnSeveralThreadsAreAllDistinct)
{
    const int kThreads = 4;
    const int kTakes = 20000;
    // The outer vector gets its full size here and never grows, so each thread can append to its
    // own inner list without a lock.
    std::vector<std::vector<UINT>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&taken, t] {
            for (int i = 0; i < kTakes; ++i)
                taken[size_t(t)].push_back(TakePassStamp());
        });
    // The lists may be read only once their writers have ended, and destroying a thread that is
    // still joinable would terminate the program.
    for (auto& thread : threads)
        thread.join();
    std::vector<UINT> all;
    for (auto& list : taken)
        all.insert(all.end(), list.begin(), list.end());
    // adjacent_find compares neighbours only, so equal stamps from different threads must first be
    // sorted next to each other.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.end(), std::adjacent_find(all.begin(), all.end()));
    EXPECT_EQ(size_t(kThreads * kTakes), all.size());
}

// A value component that acts once per stamp: it counts the passes it served and sends the
// event on, in its own name, with the stamp it received.
class CRelay : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
    // Starts at a value TakePassStamp never returns, so the first real stamp always differs from
    // it and gets through.
    UINT m_lastStamp = 0xFFFFFFFFu;
    int m_acted = 0;
    // Counts every arrival, including those the filter drops; the gap to m_acted is the number of
    // repeats.
    int m_reached = 0;
    void TriggerId(CInst*, UINT stamp, int) override
    {
        ++m_reached;
        if (stamp == m_lastStamp)
            return;
        // Must be set before the event is sent on. In a ring the call below comes back here before
        // it returns, and with the old stamp still stored it would recurse without end.
        m_lastStamp = stamp;
        ++m_acted;
        if (CInstOutput* out = GetOutput(0))
            out->TriggerId(this, stamp);
    }
};

class CycleTest : public ::testing::Test {
protected:
    // Two inputs let one relay be the target of two links, while m_lastStamp is shared by both, so
    // the filter works per component and not per input.
    CSymbol* Record() { return b.Record("Relay", {"triggerInput", "triggerInput"}, {"triggerOutput"}); }
    SchematicBuilder b;
};

TEST_F(CycleTest, AnEventGoesRoundARingOnceAndStopsAtTheFirstComponent)
{
    CSymbol* record = Record();
    CRelay* ring[3];
    for (auto*& r : ring)
        r = b.Add<CRelay>(b.Root(), record);
    b.Link(ring[0], 0, ring[1], 0);
    b.Link(ring[1], 0, ring[2], 0);
    // Closes the ring: the event runs 0, 1, 2 and back to 0, where the equal stamp ends it.
    b.Link(ring[2], 0, ring[0], 0);
    ring[0]->TriggerId(nullptr, TakePassStamp(), 1);
    for (auto* r : ring)
        EXPECT_EQ(1, r->m_acted);
    EXPECT_EQ(2, ring[0]->m_reached); // once from outside, once around the ring
    // A new event is a new pass: every member acts again.
    ring[1]->TriggerId(nullptr, TakePassStamp(), 1);
    for (auto* r : ring)
        EXPECT_EQ(2, r->m_acted);
}

TEST_F(CycleTest, ADiamondReachesItsEndTwiceWithOneStampAndItActsOnce)
{
    CSymbol* record = Record();
    CRelay* top = b.Add<CRelay>(b.Root(), record);
    CRelay* left = b.Add<CRelay>(b.Root(), record);
    CRelay* right = b.Add<CRelay>(b.Root(), record);
    CRelay* bottom = b.Add<CRelay>(b.Root(), record);
    b.Link(top, 0, left, 0);
    b.Link(top, 0, right, 0);
    b.Link(left, 0, bottom, 0);
    b.Link(right, 0, bottom, 1);
    // bottom is reached through left at input 0 and through right at input 1; the second arrival
    // carries the same stamp and is dropped.
    top->TriggerId(nullptr, TakePassStamp(), 0);
    EXPECT_EQ(2, bottom->m_reached);
    EXPECT_EQ(1, bottom->m_acted);
}

TEST_F(CycleTest, OneProducerAtTwoInputsOfOneConsumerActsOnce)
{
    CSymbol* record = Record();
    CRelay* producer = b.Add<CRelay>(b.Root(), record);
    CRelay* consumer = b.Add<CRelay>(b.Root(), record);
    b.Link(producer, 0, consumer, 0);
    b.Link(producer, 0, consumer, 1);
    // Fires the output directly, so the producer's own filter plays no part; the consumer is
    // reached once for each link.
    producer->GetOutput(0)->TriggerId(producer, TakePassStamp());
    EXPECT_EQ(2, consumer->m_reached);
    EXPECT_EQ(1, consumer->m_acted);
}

// Reads its two inputs and fires: three consecutive stamps.
class CReadTwoAndFire : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
    // Each call takes its own stamp in a separate statement, which fixes their order. Both inputs
    // and the output must exist, as nothing here checks for null.
    void InitValues() override
    {
        GetInput(0)->GetFloat(TakePassStamp());
        GetInput(1)->GetFloat(TakePassStamp());
        GetOutput(0)->TriggerId(this, TakePassStamp());
    }
};

TEST_F(CycleTest, AComponentThatReadsTwoInputsAndFiresTakesThreeStamps)
{
    CSymbol* pRecord = b.Record("P", {}, {"floatOutput"});
    CSymbol* record = b.Record("R", {"floatInput", "floatInput"}, {"floatOutput"});
    CSymbol* cRecord = b.Record("C", {"floatInput"}, {});
    auto* p = b.Add<CRecordingInst>(b.Root(), pRecord);
    auto* reader = b.Add<CReadTwoAndFire>(b.Root(), record);
    auto* c = b.Add<CRecordingInst>(b.Root(), cRecord);
    b.Link(p, 0, reader, 0);
    b.Link(p, 0, reader, 1);
    b.Link(reader, 0, c, 0);
    // Read after the schematic is built, so only stamps taken during InitValues count towards the
    // three.
    UINT s = PassStampCounter.load();
    b.Root()->InitValues();
    EXPECT_EQ(s + 3, PassStampCounter.load());
    // ASSERT ends the test here on a wrong count, since the lines below index m_calls.
    ASSERT_EQ(2u, p->m_calls.size());
    EXPECT_EQ("GetFloat(" + std::to_string(s) + ") @0", p->m_calls[0]);
    EXPECT_EQ("GetFloat(" + std::to_string(s + 1) + ") @0", p->m_calls[1]);
    // The consumer sees the reader itself as the sender, with the third stamp: for s = 10 the
    // reads carry 10 and 11 and the event 12.
    EXPECT_EQ("TriggerId(" + CRecordingInst::Arg(reader) + "," + std::to_string(s + 2) + ") @0", c->Last());
}

}
