// The sine with sync through its real routine on a code unit: without a trigger it plays
// the sine oscillator's samples, a triggering lane restarts at phase 0 before the tick's
// increment, only that lane restarts, and a trigger every 50 ticks at 0.01 cycles per tick
// gives a half cycle over and over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include "components/InstGen.h"
#include "components/InstSineSync.h"
#include "components/StreamBlockLayouts.h"
#include "components/tables/WaveTables.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/StreamFixtures.h"

namespace {

// The sync lane is used as a bit mask on the accumulator: all ones leaves it as it was, all zeros
// clears it to 0.0 before the increment is added.
constexpr DWORD kNoTrigger = 0xFFFFFFFF;
constexpr DWORD kTrigger = 0;

// The bits are copied, not converted. As a float the all-ones pattern is a NaN, so it has no
// number to convert from, and a numeric cast would lose the mask.
float FromBits(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

class SineSyncFixture : public StreamFixture {
public:
    CInstSineSync* SineSync() { return Add<CInstSineSync>(TableRecord(CInstSineSync::kTypeId)); }
    // A trigger source: every lane without a trigger until the test sets one.
    CStreamProbe* Triggers()
    {
        CStreamProbe* probe = Probe(2, FromBits(kNoTrigger));
        return probe;
    }
    static void SetTriggers(CStreamProbe* probe, std::array<DWORD, 4> lanes)
    {
        probe->SetRow({FromBits(lanes[0]), FromBits(lanes[1]), FromBits(lanes[2]), FromBits(lanes[3])});
    }
};

// The table index of a lane `ticks` ticks after its last restart: the accumulator steps
// in floats as the routine does, the offset is added, the index rounded and masked.
int IndexAfter(float freq, float phase, int ticks)
{
    float accumulator = 0.0f;
    for (int t = 0; t < ticks; ++t) {
        // Added step by step on purpose: ticks * freq would round differently from a running float
        // sum, and the tests compare samples exactly.
        accumulator += freq * 65536.0f;
        if (accumulator >= 65536.0f)
            accumulator -= 65536.0f;
    }
    // The offset joins only the index and never the accumulator. The mask folds a sum at or past
    // the end of the table back to its start.
    return int(std::nearbyint(accumulator + phase * 65536.0f)) & kWaveTableMask;
}

}  // namespace

TEST(SineSync, WithoutSyncItPlaysTheSineOscillatorsSamples)
{
    struct Case {
        const char* name;
        bool syncLinked;  // to a stream without triggers
    };
    // An all-ones sync row must be indistinguishable from no sync link at all, so both cases
    // expect the same samples.
    for (const Case& c : {Case{"sync unlinked", false}, Case{"no trigger", true}}) {
        SCOPED_TRACE(c.name);
        SineSyncFixture f;
        CInstSineSync* sync = f.SineSync();
        CInstGen* sine = f.Add<CInstGen>(TableRecord(120));
        CStreamProbe* freq = f.Probe(2, 0.0f);
        // The lanes differ on purpose: 1/64 is an exact step of 1024, while -0.3 makes the
        // accumulator run downward and needs the wrap from below.
        freq->SetRow({0.01f, 1.0f / 64, -0.3f, 0.7f});
        CStreamProbe* phase = f.Probe(0, 0.0f);
        // A phase of -0.6 is an offset of about -39321.6, so this lane's index can be negative
        // before it is masked. Speed 0 means the row is latched at the note-on.
        phase->SetRow({0.0f, 0.25f, 0.1f, -0.6f});
        // Both oscillators read the same two probes, so a difference in output can come only from
        // the oscillators themselves.
        for (CInst* osc : {static_cast<CInst*>(sync), static_cast<CInst*>(sine)}) {
            f.Link(freq, osc, 0);
            f.Link(phase, osc, 1);
        }
        if (c.syncLinked)
            f.Link(f.Triggers(), sync, 2);
        CCodeClosure synced = f.Pull(sync);
        CCodeClosure plain = f.Pull(sine);
        f.StartAllVoices();
        // Both closures get the same stamp, so each computes the same tick once. 300 ticks take
        // every lane through several wraps.
        for (DWORD t = 0; t < 300; ++t)
            ASSERT_EQ(RunClosure(&synced, t), RunClosure(&plain, t)) << "tick " << t;
    }
}

TEST(SineSync, ATriggerEveryTickPlaysOneIncrementPastTheOffset)
{
    SineSyncFixture f;
    CInstSineSync* sync = f.SineSync();
    f.Link(f.Probe(2, 0.1f), sync, 0);
    f.Link(f.Probe(2, 0.125f), sync, 1);
    CStreamProbe* triggers = f.Triggers();
    SineSyncFixture::SetTriggers(triggers, {kTrigger, kTrigger, kTrigger, kTrigger});
    f.Link(triggers, sync, 2);
    CCodeClosure closure = f.Pull(sync);
    f.StartAllVoices();
    // The accumulator is cleared and then stepped in each tick, so it stands at 6553.6 every time.
    // The offset adds 8192, and 14745.6 rounds to entry 14746.
    const float expected = SineTable[IndexAfter(0.1f, 0.125f, 1)];
    for (int t = 0; t < 20; ++t)
        ASSERT_EQ(f.Tick(closure), (std::array<float, 4>{expected, expected, expected, expected})) << "tick " << t;
    // The block keeps the sync row it read last, here zero bits in all four lanes.
    EXPECT_EQ(BlockInts(closure.data, SINE_SYNC_VALUE), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(SineSync, ATriggerInOneLaneRestartsOnlyThatLane)
{
    SineSyncFixture f;
    CInstSineSync* sync = f.SineSync();
    // 1/32 is a step of exactly 2048, so the sums carry no rounding error. Seven ticks bring every
    // lane to 14336.
    f.Link(f.Probe(2, 1.0f / 32), sync, 0);
    CStreamProbe* triggers = f.Triggers();
    f.Link(triggers, sync, 2);
    CCodeClosure closure = f.Pull(sync);
    f.StartAllVoices();
    for (int t = 0; t < 7; ++t)
        f.Tick(closure);
    SineSyncFixture::SetTriggers(triggers, {kNoTrigger, kTrigger, kNoTrigger, kNoTrigger});
    std::array<float, 4> lanes = f.Tick(closure);
    // The trigger lasts one tick. Left in place, it would restart lane 1 again on the next tick
    // and the check for two increments would fail.
    SineSyncFixture::SetTriggers(triggers, {kNoTrigger, kNoTrigger, kNoTrigger, kNoTrigger});
    EXPECT_EQ(lanes[1], SineTable[IndexAfter(1.0f / 32, 0.0f, 1)]);
    // The other lanes took their eighth step in the same tick, to 16384, while lane 1 went from 0
    // to 2048.
    for (int lane : {0, 2, 3})
        EXPECT_EQ(lanes[size_t(lane)], SineTable[IndexAfter(1.0f / 32, 0.0f, 8)]) << "lane " << lane;
    lanes = f.Tick(closure);
    EXPECT_EQ(lanes[1], SineTable[IndexAfter(1.0f / 32, 0.0f, 2)]);
    EXPECT_EQ(lanes[0], SineTable[IndexAfter(1.0f / 32, 0.0f, 9)]);
}

TEST(SineSync, ATriggerEveryFiftyTicksAtAHundredthGivesAHalfCycleOverAndOver)
{
    SineSyncFixture f;
    CInstSineSync* sync = f.SineSync();
    f.Link(f.Probe(2, 0.01f), sync, 0);
    CStreamProbe* triggers = f.Triggers();
    f.Link(triggers, sync, 2);
    CCodeClosure closure = f.Pull(sync);
    f.StartAllVoices();
    for (int t = 0; t < 400; ++t) {
        // Ticks 0, 50, 100 and so on restart lane 0. The increment follows in the same tick, so t
        // % 50 + 1 steps have been taken: 1 on the restart tick, 50 on the last one before the
        // next.
        const bool restart = t % 50 == 0;
        SineSyncFixture::SetTriggers(triggers, {restart ? kTrigger : kNoTrigger, kNoTrigger, kNoTrigger, kNoTrigger});
        const std::array<float, 4> lanes = f.Tick(closure);
        ASSERT_EQ(lanes[0], SineTable[IndexAfter(0.01f, 0.0f, t % 50 + 1)]) << "tick " << t;
        // The fiftieth step reaches about 32768, the half-cycle point where the sine is near zero,
        // so a tiny negative value is allowed.
        ASSERT_GE(lanes[0], -1e-6f) << "tick " << t << ": never past half a cycle";
        // Rounding the index is off by at most half an entry, about 0.00005 radians, which leaves
        // room for the error of the float sum.
        ASSERT_NEAR(lanes[0], std::sin(2 * 3.14159265358979 * 0.01 * (t % 50 + 1)), 2e-4) << "tick " << t;
        // Lane 1 needs 100 ticks for a cycle and so passes through about four whole ones, wraps
        // included.
        ASSERT_EQ(lanes[1], SineTable[IndexAfter(0.01f, 0.0f, t + 1)]) << "an untriggered lane runs on";
    }
}

TEST(SineSync, ItsBlockIsTheSinesWithTheTriggerBehindIt)
{
    SineSyncFixture f;
    CInstSineSync* sync = f.SineSync();
    CStreamProbe* freq = f.Probe(0, 0.25f);
    CStreamProbe* triggers = f.Triggers();
    f.Link(freq, sync, 0);
    f.Link(triggers, sync, 2);
    // The fill level before the build marks where the new block must start, and the growth after
    // it gives the block's size.
    const int fill = f.Unit()->codeSize;
    CCodeClosure closure = f.Pull(sync);
    EXPECT_EQ(closure.code, DWORD(reinterpret_cast<UINT_PTR>(&SineSyncTick)));
    EXPECT_EQ(closure.data, DWORD(reinterpret_cast<UINT_PTR>(f.Unit()->m_pData + fill)));
    EXPECT_EQ(f.Unit()->codeSize, fill + 640);
    EXPECT_EQ(BlockWord(closure.data, 0), 0xFFFFFFFFu);
    EXPECT_EQ(BlockWord(closure.data, SINE_SYNC_CLOSURE), triggers->Code());
    EXPECT_EQ(BlockWord(closure.data, SINE_SYNC_CLOSURE + 4), triggers->Data());
    EXPECT_EQ(BlockWord(closure.data, kGenTableBase), DWORD(reinterpret_cast<UINT_PTR>(SineTable)));
    EXPECT_EQ(BlockWord(closure.data, kGenFreqSpeed), 0u);
    // Phase is not linked, which the block records as speed -1, distinct from the 0 of a latched
    // input.
    EXPECT_EQ(BlockWord(closure.data, kGenPhaseSpeed), DWORD(-1));
    EXPECT_EQ(f.Unit()->m_triggers.GetSize(), 1);
    EXPECT_EQ(f.Unit()->m_laneVariables.GetSize(), 2);
    // The output is per sample even though the linked frequency has speed 0.
    EXPECT_EQ(sync->GetSpeedLeft(0, 0), 2);
    // This stamp equals the one the fresh block holds, so the routine takes the tick as already
    // done and returns the stored zeros without calling an input. The call counts below rely on
    // that.
    EXPECT_EQ(RunClosure(&closure, 0xFFFFFFFF), (std::array<float, 4>{0, 0, 0, 0}));
    // A per-voice frequency is latched at the note-on; the trigger input is called each tick.
    f.StartVoice(0);
    // A quarter cycle per tick puts the first sample on entry 16384, the top of the sine.
    EXPECT_NEAR(f.Tick(closure)[0], 1.0f, 1e-7f);
    f.Tick(closure);
    EXPECT_EQ(freq->Calls(), 1u);
    EXPECT_EQ(triggers->Calls(), 2u);
    // A second pull answers with the block already built instead of laying out another.
    EXPECT_EQ(f.Pull(sync).data, closure.data);

    CRecordingInst* consumer = f.Add<CRecordingInst>(f.PolyRecord("Consumer", 1));
    f.Link(sync, consumer, 0);
    // Two builds to the right, with different arguments, must reach the consumer only once.
    sync->BuildCodeRight(f.Unit(), 2);
    sync->BuildCodeRight(f.Unit(), 0);
    EXPECT_EQ(consumer->m_calls.size(), 1u);
}
