// The sine with sync and the cosine wrap through their real routines: the rows of their
// blocks as built, what they register with the unit, their ticks against a lane model for
// every mix of input speeds and sync patterns, and the cosine's value and speed pulls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "components/InstGen.h"
#include "components/InstSineSync.h"
#include "components/InstWrapFuncCosine.h"
#include "components/tables/WaveTables.h"
#include "engine/PassStamp.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

using Row = std::array<float, 4>;
constexpr DWORD kOn = 0xFFFFFFFF;  // sync lane without a trigger
constexpr DWORD kTrig = 0;         // sync lane that triggers

bool HasTrigger(CDynCode* unit, DWORD data, int offset)
{
    const void* flag = reinterpret_cast<const BYTE*>(UINT_PTR(data)) + offset;
    for (int i = 0; i < unit->m_triggers.GetSize(); ++i)
        if (static_cast<const CLaneTrigger*>(unit->m_triggers.GetAt(i))->m_pFlag == flag)
            return true;
    return false;
}

// One lane of the sine with sync as its algorithm reads: latched at the note-on tick, the
// sync AND before the increment, one wrap each way, the offset, rounding to nearest even.
struct SineSyncLane {
    float accumulator = 0.0f;
    float latchedIncrement = 0.0f;
    float latchedOffset = 0.0f;
    float Tick(bool noteOn, float freq, short freqSpeed, float phase, short phaseSpeed, bool trigger)
    {
        if (noteOn) {
            latchedIncrement = freq * 65536.0f;
            latchedOffset = phase * 65536.0f;
        }
        if (trigger)
            accumulator = 0.0f;
        const float increment = freqSpeed == 2 ? freq * 65536.0f : latchedIncrement;
        accumulator = StepPhaseAccumulator(accumulator, increment);
        const float offset = phaseSpeed == 2 ? phase * 65536.0f : latchedOffset;
        return SineTable[int(std::nearbyint(accumulator + offset)) & kWaveTableMask];
    }
};

}  // namespace

TEST(SineSyncBlock, TheBuildFillsTheTabledRowsAndRegistersItsLaneRecords)
{
    StreamFixture f;
    CInstSineSync* sine = f.Add<CInstSineSync>(TableRecord(CInstSineSync::kTypeId));
    CStreamProbe* freq = f.Probe(0, 0.01f);
    CStreamProbe* phase = f.Probe(2, 0.25f);
    CStreamProbe* sync = f.Probe(2, FloatOfBits(kOn));
    f.Link(freq, sine, 0);
    f.Link(phase, sine, 1);
    f.Link(sync, sine, 2);
    const CCodeClosure closure = f.Pull(sine);
    ASSERT_NE(closure.code, 0u);
    EXPECT_EQ(closure.data % 16, 0u);

    EXPECT_EQ(BlockWord(closure.data, 0x000), 0xFFFFFFFFu);
    EXPECT_EQ(BlockRow(closure.data, 0x010), (Row{0, 0, 0, 0}));
    EXPECT_EQ(BlockRow(closure.data, 0x020), (Row{0, 0, 0, 0}));
    EXPECT_EQ(BlockWord(closure.data, 0x030), freq->Code());
    EXPECT_EQ(BlockWord(closure.data, 0x034), freq->Data());
    EXPECT_EQ(BlockWord(closure.data, 0x038), phase->Code());
    EXPECT_EQ(BlockWord(closure.data, 0x03C), phase->Data());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(BlockWord(closure.data, 0x050 + 4 * k), DWORD(UINT_PTR(SineTable))) << k;
    EXPECT_EQ(BlockRow(closure.data, 0x060), (Row{65536, 65536, 65536, 65536}));
    EXPECT_EQ(BlockRow(closure.data, 0x140), (Row{-65536, -65536, -65536, -65536}));
    EXPECT_EQ(int(BlockWord(closure.data, 0x194)), 0);
    EXPECT_EQ(int(BlockWord(closure.data, 0x198)), 2);
    EXPECT_EQ(BlockWord(closure.data, 0x1E0), sync->Code());
    EXPECT_EQ(BlockWord(closure.data, 0x1E4), sync->Data());

    const CLaneVariable* accumulator = LaneVariableAt(f.Unit(), closure.data, 0x010);
    const CLaneVariable* output = LaneVariableAt(f.Unit(), closure.data, 0x020);
    ASSERT_NE(accumulator, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(accumulator->m_initial, 0u);
    EXPECT_EQ(output->m_initial, 0u);
    EXPECT_TRUE(HasTrigger(f.Unit(), closure.data, 0x190));
    EXPECT_EQ(sine->GetSpeedLeft(TakePassStamp(), 0), 2);
}

TEST(SineSyncBlock, TicksFollowTheLaneModelForEveryMixOfSpeedsAndSyncs)
{
    const struct {
        const char* name;
        short freqSpeed, phaseSpeed;
        bool syncLinked;
        int syncEvery[4];  // a lane triggers on ticks t with t % n == n - 1; 0 never
    } cases[] = {
        {"latched freq, per-sample phase, no sync", 0, 2, false, {0, 0, 0, 0}},
        {"per-sample freq, latched phase", 2, 0, true, {0, 3, 0, 5}},
        {"both per sample, every tick in lane 0", 2, 2, true, {1, 0, 7, 0}},
        {"both latched, trigger in lane 1 only", 0, 0, true, {0, 4, 0, 0}},
    };
    for (const auto& c : cases) {
        StreamFixture f;
        CInstSineSync* sine = f.Add<CInstSineSync>(TableRecord(CInstSineSync::kTypeId));
        CStreamProbe* freq = f.Probe(c.freqSpeed, 0.0f);
        CStreamProbe* phase = f.Probe(c.phaseSpeed, 0.0f);
        CStreamProbe* sync = f.Probe(2, FloatOfBits(kOn));
        f.Link(freq, sine, 0);
        f.Link(phase, sine, 1);
        if (c.syncLinked)
            f.Link(sync, sine, 2);
        const CCodeClosure closure = f.Pull(sine);
        f.StartAllVoices();

        SineSyncLane model[4];
        const Row freqs = {0.01f, 0.37f, 0.003f, 0.9f};
        const Row phases = {0.0f, 0.25f, -0.6f, 0.125f};
        for (int t = 0; t < 40; ++t) {
            // The inputs change every tick; latched inputs are read on the note-on tick only.
            Row fr, ph;
            std::array<DWORD, 4> syncBits;
            for (size_t i = 0; i < 4; ++i) {
                fr[i] = freqs[i] * (1.0f + 0.01f * float(t));
                ph[i] = phases[i] + 0.001f * float(t);
                syncBits[i] = c.syncEvery[i] && t % c.syncEvery[i] == c.syncEvery[i] - 1 ? kTrig : kOn;
            }
            freq->SetRow(fr);
            phase->SetRow(ph);
            sync->SetRow({FloatOfBits(syncBits[0]), FloatOfBits(syncBits[1]), FloatOfBits(syncBits[2]), FloatOfBits(syncBits[3])});
            const Row out = f.Tick(closure);
            for (size_t i = 0; i < 4; ++i) {
                const float expected = model[i].Tick(t == 0, fr[i], c.freqSpeed, ph[i], c.phaseSpeed,
                                                     c.syncLinked && syncBits[i] == kTrig);
                ASSERT_EQ(out[i], expected) << c.name << " tick " << t << " lane " << i;
            }
        }
        // A latched input is called on the note-on tick only; a per-sample one every tick
        // (on the note-on tick perhaps once more for the latch).
        for (const CStreamProbe* input : {freq, phase}) {
            const bool perSample = input->m_speed == 2;
            EXPECT_GE(input->Calls(), perSample ? 40u : 1u) << c.name;
            EXPECT_LE(input->Calls(), perSample ? 41u : 1u) << c.name;
        }
        EXPECT_EQ(sync->Calls(), c.syncLinked ? 40u : 0u) << c.name;
        // The sync row of the last tick (t = 39) is kept in the block.
        for (int i = 0; c.syncLinked && i < 4; ++i) {
            const bool triggered = c.syncEvery[i] && 39 % c.syncEvery[i] == c.syncEvery[i] - 1;
            EXPECT_EQ(BlockWord(closure.data, 0x1F0 + 4 * i), triggered ? kTrig : kOn) << c.name << " lane " << i;
        }
    }
}

TEST(SineSyncBlock, ANoteLatchesAgainForAllLanesAndRestartsOnlyItsOwn)
{
    StreamFixture f;
    CInstSineSync* sine = f.Add<CInstSineSync>(TableRecord(CInstSineSync::kTypeId));
    CStreamProbe* freq = f.Probe(0, 0.1f);
    f.Link(freq, sine, 0);
    const CCodeClosure closure = f.Pull(sine);
    f.StartAllVoices();
    SineSyncLane model[4];
    for (int t = 0; t < 5; ++t) {
        const Row out = f.Tick(closure);
        for (size_t i = 0; i < 4; ++i)
            ASSERT_EQ(out[i], model[i].Tick(t == 0, 0.1f, 0, 0.0f, -1, false)) << t;
    }
    // A note in lane 2 with a new frequency: every lane takes it, lane 2 starts from 0.
    freq->SetAll(0.2f);
    f.StartVoice(2);
    model[2].accumulator = 0.0f;
    for (int t = 0; t < 5; ++t) {
        const Row out = f.Tick(closure);
        for (size_t i = 0; i < 4; ++i)
            ASSERT_EQ(out[i], model[i].Tick(t == 0, 0.2f, 0, 0.0f, -1, false)) << t << " lane " << i;
    }
    EXPECT_EQ(freq->Calls(), 2u);
}

TEST(SineSyncBlock, WithoutAnyInputItStaysAtOneTableEntryAndSaysNothing)
{
    MessageRecorder rec;
    StreamFixture f;
    CInstSineSync* sine = f.Add<CInstSineSync>(TableRecord(CInstSineSync::kTypeId));
    const CCodeClosure closure = f.Pull(sine);
    f.StartAllVoices();
    for (int t = 0; t < 3; ++t)
        for (float lane : f.Tick(closure))
            EXPECT_EQ(lane, SineTable[0]);
    EXPECT_TRUE(rec.Texts().empty());
}

namespace {

// MIDI -> note-to-voice frequency -> the oscillator -> mix-down -> both outputs.
struct OscillatorPatch {
    SchematicBuilder b;
    VelocityChain chain;
    explicit OscillatorPatch(bool sineSync)
    {
        chain = BuildVoiceEnds(b);
        CInst* oscillator = sineSync ? static_cast<CInst*>(b.Add<CInstSineSync>(b.Root(), TableRecord(CInstSineSync::kTypeId)))
                                     : b.Add<CInstGen>(b.Root(), TableRecord(120));
        b.Link(chain.notes, CInstNoteToGF::kFreqOutput, oscillator, 0);
        b.Link(oscillator, 0, chain.mono, 0);
    }
    std::vector<float> Render(int n) { return RenderLeft(b.Synth(), n); }
};

}  // namespace

TEST(SineSyncBlock, InARenderedSchematicWithoutSyncItPlaysWhatTheSineOscillatorPlays)
{
    OscillatorPatch sync(true);
    OscillatorPatch sine(false);
    // The first block, then a MIDI note in a new unit, a second note in the same unit, and
    // one note ended.
    EXPECT_EQ(sync.Render(256), sine.Render(256));
    const int events[][3] = {{0x90, 69, 100}, {0x90, 76, 90}, {0x80, 69, 0}};
    for (const auto& e : events) {
        sync.b.Synth().MidiEvent(e[0], 0, e[1], e[2], 0);
        sine.b.Synth().MidiEvent(e[0], 0, e[1], e[2], 0);
        const std::vector<float> a = sync.Render(256);
        ASSERT_EQ(a, sine.Render(256)) << "after event " << e[0] << " " << e[1];
        double energy = 0;
        for (float v : a)
            energy += double(v) * v;
        EXPECT_GT(energy, 1.0) << "after event " << e[0] << " " << e[1];
    }
}

namespace {

CInstWrapFuncCosine* AddCosine(StreamFixture& f)
{
    return f.Add<CInstWrapFuncCosine>(ToolboxRecord("WrapFuncCosine"));
}

}  // namespace

TEST(CosineWrapBlock, ItsBlockHoldsItsConstantsAndComputesOncePerStamp)
{
    StreamFixture f;
    CInstWrapFuncCosine* cosine = AddCosine(f);
    CStreamProbe* x = f.Probe(2, 0.5f);
    f.Link(x, cosine, 0);
    const CCodeClosure closure = f.Pull(cosine);
    // Not run yet whatever the first tick's stamp: a unit run from stamp 0 (a graph behind
    // the test impulse) computes its first tick too.
    EXPECT_EQ(BlockWord(closure.data, 0x00), 0xFFFFFFFFu);
    EXPECT_EQ(BlockRow(closure.data, 0x20), (Row{65536, 65536, 65536, 65536}));
    EXPECT_EQ(BlockWord(closure.data, 0x30), x->Code());
    EXPECT_EQ(BlockWord(closure.data, 0x34), x->Data());
    EXPECT_EQ(BlockWord(closure.data, 0x38), DWORD(UINT_PTR(CosineTable)));

    EXPECT_EQ(RunClosure(&closure, 0), (Row{-1, -1, -1, -1}));
    x->SetAll(0.0f);
    EXPECT_EQ(RunClosure(&closure, 0), (Row{-1, -1, -1, -1}));
    EXPECT_EQ(x->Calls(), 1u);
    EXPECT_EQ(RunClosure(&closure, 1), (Row{1, 1, 1, 1}));
    EXPECT_EQ(x->Calls(), 2u);
}

TEST(CosineWrapBlock, TheTickRoundsTheWrappedIndexToNearestEven)
{
    const struct {
        Row x;
        std::array<int, 4> index;
    } cases[] = {
        {{0, 0.25f, 0.5f, 0.75f}, {0, 16384, 32768, 49152}},
        {{1.25f, -0.75f, 0.999995f, -1.0f}, {16384, 16384, 0, 0}},
        // Half steps go to the even index.
        {{0.5f / 65536, 1.5f / 65536, 2.5f / 65536, -0.5f / 65536}, {0, 2, 2, 0}},
        {{3.0f + 0.125f, -7.0f + 0.5f, 100.0f, 1000.25f}, {8192, 32768, 0, 16384}},
    };
    for (const auto& c : cases) {
        StreamFixture f;
        CInstWrapFuncCosine* cosine = AddCosine(f);
        CStreamProbe* x = f.Probe(2, 0.0f);
        x->SetRow(c.x);
        f.Link(x, cosine, 0);
        const CCodeClosure closure = f.Pull(cosine);
        const Row out = RunClosure(&closure, 5);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], CosineTable[c.index[i]]) << "x " << c.x[i];
    }
    EXPECT_EQ(CosineTable[0], 1.0f);
    EXPECT_EQ(CosineTable[32768], -1.0f);
    EXPECT_NEAR(CosineTable[16384], 0.0f, 1e-7f);
}

TEST(CosineWrapBlock, TheValuePullTruncatesAndSharesItsStampWithTheSpeedPull)
{
    const struct {
        float value;
        int index;
    } cases[] = {
        {0.5f, 32768},
        {1.5f / 65536, 1},     // truncated, where the tick rounds to 2
        {-1.5f / 65536, 65535},  // toward zero: -1, which wraps
        {-0.75f, 16384},
        {2.0f, 0},
    };
    for (const auto& c : cases) {
        StreamFixture f;
        CInstWrapFuncCosine* cosine = AddCosine(f);
        CStreamProbe* x = f.Probe(0, 0.0f);
        x->m_value = c.value;
        f.Link(x, cosine, 0);
        const UINT stamp = TakePassStamp();
        EXPECT_EQ(cosine->GetValueLeft(f.Unit(), stamp, 0), CosineTable[c.index]) << c.value;
        // The same stamp answers the cached value, whatever the input holds now.
        x->m_value = 0.25f;
        EXPECT_EQ(cosine->GetValueLeft(f.Unit(), stamp, 0), CosineTable[c.index]) << c.value;
        EXPECT_EQ(cosine->GetValueLeft(f.Unit(), TakePassStamp(), 0), CosineTable[16384]) << c.value;
    }

    StreamFixture f;
    CInstWrapFuncCosine* cosine = AddCosine(f);
    CStreamProbe* x = f.Probe(0, 0.0f);
    f.Link(x, cosine, 0);
    const UINT stamp = TakePassStamp();
    EXPECT_EQ(cosine->GetSpeedLeft(stamp, 0), 0);
    x->m_speed = 2;
    EXPECT_EQ(cosine->GetSpeedLeft(stamp, 0), 0);
    EXPECT_EQ(cosine->GetSpeedLeft(TakePassStamp(), 0), 2);
    // A value pull with a new stamp takes the stamp: a speed pull with it answers the cache.
    x->m_speed = 0;
    const UINT shared = TakePassStamp();
    cosine->GetValueLeft(f.Unit(), shared, 0);
    EXPECT_EQ(cosine->GetSpeedLeft(shared, 0), 2);
    EXPECT_EQ(cosine->GetSpeedLeft(TakePassStamp(), 0), 0);

    // Without a link: speed -1, the value of x = 0.0; GetFloat is 0.99 whatever the input.
    StreamFixture g;
    CInstWrapFuncCosine* alone = AddCosine(g);
    EXPECT_EQ(alone->GetSpeedLeft(TakePassStamp(), 0), -1);
    EXPECT_EQ(alone->GetValueLeft(g.Unit(), TakePassStamp(), 0), 1.0f);
    EXPECT_FLOAT_EQ(alone->GetFloat(TakePassStamp(), 0), 0.99f);
    EXPECT_FLOAT_EQ(cosine->GetFloat(TakePassStamp(), 0), 0.99f);
}

TEST(CosineWrapBlock, ItsTableIsTheCosineOfTheEntrysAngle)
{
    StreamFixture f;
    AddCosine(f);
    const long double twoPi = 2.0 * 3.141592653589793;
    for (int i : {1, 100, 10000, 16384, 40000, 65535})
        EXPECT_FLOAT_EQ(CosineTable[i], float(std::cos(i * twoPi * (1.0L / 65536.0L)))) << i;
}
