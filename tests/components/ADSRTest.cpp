// The envelope's real tick routine on a code unit: its stages against the checkpoints of
// the attack and decay lengths, note-off at any stage, the lane's end through the unit,
// and envelopes whose times would otherwise never let a released voice end.
#include <gtest/gtest.h>

#include <cmath>
#include "components/InstADSR.h"
#include "engine/PassStamp.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"

namespace {

// The fields stand in the order of the envelope's inputs 0 to 3, so a braced list such as {0.1f,
// 0.5f, 0.5f, 0.05f} reads as attack, decay, sustain, release. Three are seconds; sustain is a
// level.
struct Times {
    float attack, decay, sustain, release;
};

// Gives the tests an envelope fed by recording producers and a view into its data block, so that
// they can check the routine's stored rates and stages as well as its output.
class ADSRFixture : public StreamFixture {
public:
    // An envelope whose four inputs are linked to value producers answering the times.
    CInstADSR* Envelope(Times times)
    {
        CSymbol* record = Builder().Record("ADSR", {"floatInput", "floatInput", "floatInput", "floatInput"},
                                           {"polyBipolarOutput"});
        CInstADSR* envelope = Add<CInstADSR>(record);
        const float values[4] = {times.attack, times.decay, times.sustain, times.release};
        for (int i = 0; i < 4; ++i) {
            // The producers are kept in m_values so that a test can change an answer or look at
            // the recorded calls later. A second call of Envelope on the same fixture replaces
            // these pointers.
            m_values[i] = Add<CRecordingInst>(Builder().Record("Value", {}, {"floatOutput"}));
            m_values[i]->m_floatAnswer = values[i];
            Link(m_values[i], envelope, i);
        }
        return envelope;
    }
    float Value(const CCodeClosure& c, int lane = 0) { return BlockRow(c.data, kADSRValueRow)[size_t(lane)]; }
    // As the tests below read it, the stage is 1.5 in the attack, 2.5 in the decay, 3.5 while
    // holding, 4.5 in the release and 5.5 once the release has ended. The halves let a comparison
    // with >= or < tell the stages apart without depending on exact equality.
    float Stage(const CCodeClosure& c, int lane = 0) { return BlockRow(c.data, kADSRStageRow)[size_t(lane)]; }
    // Ticks until the lane's stage reaches `stage` (the count), or -1 after `most` ticks.
    int TicksUntilStage(const CCodeClosure& c, float stage, int most, int lane = 0)
    {
        // The tick comes before the look at the stage, so at least one tick runs even when the
        // stage is already reached, and the count includes the tick that reaches it. A stage that
        // is passed over counts as reached too.
        for (int t = 1; t <= most; ++t) {
            Tick(c);
            if (Stage(c, lane) >= stage)
                return t;
        }
        return -1;
    }
    CRecordingInst* m_values[4] = {};
};

}  // namespace

TEST(ADSR, AttackOfATenthReachesThePeakOnTick4411)
{
    ADSRFixture f;
    CCodeClosure c = f.Pull(f.Envelope({0.1f, 0.5f, 0.5f, 0.05f}));
    // 0.1 s at 44100 ticks per second is 4410 ticks, so each tick adds 1/4410.
    EXPECT_EQ(BlockRow(c.data, kADSRAttackRateRow)[0], 1.0f / 4410.0f);
    f.StartVoice(0);
    for (int t = 1; t <= 4410; ++t)
        ASSERT_LT(f.Tick(c)[0], 1.0f) << "tick " << t;
    EXPECT_EQ(f.Stage(c), 1.5f);
    const float peak = f.Tick(c)[0];
    // The peak is not cut to 1. Rounding in the repeated additions leaves the sum near 0.99996
    // after 4410 ticks, still below 1, so one more step of about 0.000227 is needed and carries it
    // to about 1.000186.
    EXPECT_NEAR(peak, 1.000186f, 1e-6f);
    EXPECT_EQ(f.Stage(c), 2.5f) << "decay begins with the next tick";
    EXPECT_LT(f.Tick(c)[0], peak);
}

TEST(ADSR, DecayOfHalfASecondToHalfTakes11028TicksThenHolds)
{
    ADSRFixture f;
    CCodeClosure c = f.Pull(f.Envelope({0.1f, 0.5f, 0.5f, 0.05f}));
    f.StartVoice(0);
    ASSERT_EQ(f.TicksUntilStage(c, 2.5f, 5000), 4411);
    int decayTicks = 0;
    // The limit of 20000 only keeps a decay that never ends from hanging the test; the count below
    // would then fail.
    while (f.Stage(c) < 3.5f && decayTicks < 20000) {
        f.Tick(c);
        ++decayTicks;
    }
    // The decay length is the time for a fall from 1 to 0, so 0.5 s means 1/22050 per tick, and
    // the fall to 0.5 takes nominally 11025 ticks. The start above 1 and the rounding of each step
    // make it 11028.
    EXPECT_EQ(decayTicks, 11028);
    const float held = f.Value(c);
    // The decay stops on the first value past the sustain level and keeps that value instead of
    // setting it to the level, so the held value lies below 0.5 by less than one decay step.
    EXPECT_LT(held, 0.5f);
    EXPECT_GT(held, 0.5f - BlockRow(c.data, kADSRDecayRateRow)[0]);
    for (int t = 0; t < 1000; ++t)
        ASSERT_EQ(f.Tick(c)[0], held);
}

TEST(ADSR, SustainZeroHoldsTheSlightlyNegativeEndOfTheDecay)
{
    ADSRFixture f;
    CCodeClosure c = f.Pull(f.Envelope({0.0f, 0.01f, 0.0f, 0.05f}));
    f.StartVoice(0);
    ASSERT_GT(f.TicksUntilStage(c, 3.5f, 2000), 0);
    const float held = f.Value(c);
    EXPECT_LT(held, 0.0f);
    // With a decay of 0.01 s the step is 1/441, so the held value may lie as far as about 0.0023
    // below zero. Code that takes the output must not assume that it is never negative.
    EXPECT_GT(held, -BlockRow(c.data, kADSRDecayRateRow)[0]);
    f.Tick(c);
    EXPECT_EQ(f.Value(c), held);
}

TEST(ADSR, NoteOffDuringTheAttackReleasesFromTheValueReached)
{
    ADSRFixture f;
    CCodeClosure c = f.Pull(f.Envelope({0.1f, 0.5f, 0.5f, 0.05f}));
    f.StartVoice(0);
    for (int t = 0; t < 100; ++t)
        f.Tick(c);
    const float reached = f.Value(c);
    f.Unit()->NoteOff(0);
    // NoteOff itself moves the lane to the release, before any tick has run; the value changes
    // only with the next tick.
    EXPECT_EQ(f.Stage(c), 4.5f);
    // The block stores the release as a negative amount to add, so the sign is turned here to get
    // the size of the fall.
    const float step = -BlockRow(c.data, kADSRReleaseStepRow)[0];
    EXPECT_EQ(f.Tick(c)[0], reached - step);
    // It ends on the first value at or below 0: the lane ends at the end of that block.
    int ticks = f.TicksUntilStage(c, 5.5f, 10000);
    // 100 attack ticks of 1/4410 reach about 0.0227, and a release of 1/2205 per tick brings that
    // to zero in about 50 ticks. One is subtracted because the tick checked above was already the
    // first of them.
    EXPECT_EQ(ticks, int(std::ceil(reached / step)) - 1);
    f.Unit()->CheckVoiceEnd(0);
    EXPECT_EQ(f.Unit()->m_active[0], 0);
    EXPECT_EQ(f.Unit()->m_notes[0], 0xFFFF);
}

// A release of zero is still carried out by a tick: its step is larger than the sustain level, so
// a single tick takes the value below zero. Until that tick has run, CheckVoiceEnd must leave the
// lane active.
TEST(ADSR, ReleaseZeroEndsTheVoiceAtTheEndOfTheFirstBlockAfterNoteOff)
{
    ADSRFixture f;
    CCodeClosure c = f.Pull(f.Envelope({0.01f, 0.01f, 0.5f, 0.0f}));
    f.StartVoice(0);
    f.StartVoice(1);
    for (int t = 0; t < 2000; ++t)
        f.Tick(c);
    f.Unit()->NoteOff(0);
    f.Unit()->CheckVoiceEnd(0);
    EXPECT_EQ(f.Unit()->m_active[0], 1) << "the release has not run yet";
    f.Tick(c);  // one block of one tick
    for (short lane = 0; lane < kLaneCount; ++lane)
        f.Unit()->CheckVoiceEnd(lane);
    EXPECT_EQ(f.Unit()->m_active[0], 0);
    EXPECT_EQ(f.Unit()->m_active[1], 1) << "a held voice sounds on";
    EXPECT_EQ(f.Stage(c, 1), 3.5f);
}

// No envelope is pulled here, so the unit has no stage row that could keep the lane sounding, and
// the first check after note-off ends it without a tick.
TEST(ADSR, AVoiceWithoutAnEnvelopeEndsAtTheFirstBlockAfterNoteOff)
{
    ADSRFixture f;
    f.StartVoice(0);
    f.Unit()->NoteOff(0);
    f.Unit()->CheckVoiceEnd(0);
    EXPECT_EQ(f.Unit()->m_active[0], 0);
}

TEST(ADSR, EveryReleasedLaneEndsWhateverTheTimes)
{
    struct Case {
        const char* name;
        Times times;
        // An upper limit, not the expected count. An ordinary release of 0.1 s needs at most about
        // 4410 ticks, well inside 20000. The infinite attack has the same release, falling by
        // 1/4410 per tick, so its limit of 1 also demands that the attack left the value no higher
        // than one such step.
        int mostTicksAfterNoteOff;
    };
    const Case cases[] = {
        {"ordinary", {0.01f, 0.1f, 0.5f, 0.1f}, 20000},
        {"NaN release", {0.01f, 0.1f, 0.5f, NAN}, 1},
        {"NaN attack", {NAN, 0.1f, 0.5f, 0.1f}, 20000},
        {"NaN decay", {0.01f, NAN, 0.5f, 0.1f}, 20000},
        {"NaN sustain", {0.01f, 0.1f, NAN, 0.1f}, 20000},
        {"negative release", {0.01f, 0.1f, 0.5f, -3.0f}, 1},
        {"everything zero", {0.0f, 0.0f, 0.0f, 0.0f}, 1},
        {"everything negative", {-1.0f, -1.0f, -1.0f, -1.0f}, 1},
        {"infinite attack", {INFINITY, 0.1f, 0.5f, 0.1f}, 1},
        {"infinite decay", {0.01f, INFINITY, 0.5f, 0.1f}, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ADSRFixture f;
        CCodeClosure closure = f.Pull(f.Envelope(c.times));
        f.StartVoice(0);
        // In the ordinary case the attack takes about 441 ticks and the decay to 0.5 about 2205,
        // so 3000 ticks bring the lane to its hold before note-off.
        for (int t = 0; t < 3000; ++t)
            ASSERT_FALSE(std::isnan(f.Tick(closure)[0])) << "tick " << t;
        f.Unit()->NoteOff(0);
        int ticks = 0;
        // Each round is a block of one tick followed by the end check, so a lane that ends is
        // noticed on the very tick that ends it.
        while (f.Unit()->m_active[0] && ticks < c.mostTicksAfterNoteOff) {
            ASSERT_FALSE(std::isnan(f.Tick(closure)[0]));
            ++ticks;
            f.Unit()->CheckVoiceEnd(0);
        }
        EXPECT_EQ(f.Unit()->m_active[0], 0) << "still sounding " << ticks << " ticks after note-off";
    }
}

// A release whose rate is too small to move the value falls by one unit in the last place
// of the value each tick instead: it fades and ends rather than stopping where it stands
// or ending at once.
TEST(ADSR, AReleaseTooSlowToMoveTheValueFallsByTheValuesOwnStep)
{
    const float releases[] = {1000.0f, 1e30f, INFINITY};
    for (float release : releases) {
        SCOPED_TRACE(release);
        ADSRFixture f;
        CCodeClosure c = f.Pull(f.Envelope({0.01f, 0.1f, 0.75f, release}));
        f.StartVoice(0);
        ASSERT_GT(f.TicksUntilStage(c, 3.5f, 20000), 0);
        f.Unit()->NoteOff(0);
        float before = f.Value(c);
        for (int t = 0; t < 100000; ++t) {
            const float now = f.Tick(c)[0];
            // The spacing of floats depends on the value's exponent. For a value from 0.5 up to 1,
            // ilogb gives -1 and the step is 2^-24, about 6.0e-8. A release of 1000 s asks for
            // only about 2.3e-8 per tick, less than half of that, so a plain subtraction would
            // round back to the same value.
            const float unitInTheLastPlace = std::ldexp(1.0f, std::ilogb(before) - 23);
            ASSERT_EQ(now, before - unitInTheLastPlace) << "tick " << t;
            before = now;
        }
        f.Unit()->CheckVoiceEnd(0);
        // 100000 steps of 2^-24 lower the value by only about 0.006, so the lane is still far from
        // zero and must stay active.
        EXPECT_EQ(f.Unit()->m_active[0], 1) << "the release is still fading";
        EXPECT_EQ(f.Stage(c), 4.5f);
    }
}

TEST(ADSR, AThousandSecondReleaseFromThreeQuartersFadesAndEnds)
{
    ADSRFixture f;
    CCodeClosure c = f.Pull(f.Envelope({0.01f, 0.1f, 0.75f, 1000.0f}));
    f.StartVoice(0);
    ASSERT_GT(f.TicksUntilStage(c, 3.5f, 20000), 0);
    f.Unit()->NoteOff(0);
    // Blocks of 256 ticks; the rate alone would take 750 s from 0.75.
    const int kBlock = 256;
    // The block limit is the time that the rate alone would need. The real fade is shorter, since
    // near the top each tick falls by a whole float step: from 0.75 to 0.5 takes 2^22 ticks, about
    // 95 s instead of 250 s.
    const int kMostBlocks = int(750.0 * kTicksPerSecond) / kBlock;
    int blocks = 0;
    while (f.Unit()->m_active[0] && blocks < kMostBlocks) {
        for (int t = 0; t < kBlock; ++t)
            f.Tick(c);
        f.Unit()->CheckVoiceEnd(0);
        ++blocks;
    }
    const double seconds = double(blocks) * kBlock / kTicksPerSecond;
    EXPECT_EQ(f.Unit()->m_active[0], 0) << "still sounding after " << seconds << " s";
    EXPECT_GT(seconds, 250.0) << "a long release is no cliff";
}

TEST(ADSR, AUnitWhoseLanesAllEndReleasesItselfWithItsEnvelope)
{
    ADSRFixture f;
    CInstADSR* envelope = f.Envelope({0.01f, 0.1f, 0.5f, NAN});
    // The unit is made by hand and not taken from the fixture, because ReleaseIfIdle deletes it at
    // the end. Nothing may use the unit or its closure after that call, so the lane is checked
    // first.
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    CCodeClosure c;
    envelope->GetPointersLeft(unit, &c.code, &c.data, 0);
    unit->ResetVoice(0);
    unit->NoteOn(0);
    for (int t = 0; t < 100; ++t)
        RunClosure(&c, DWORD(t));
    unit->NoteOff(0);
    RunClosure(&c, 100);
    for (short lane = 0; lane < kLaneCount; ++lane)
        unit->CheckVoiceEnd(lane);
    EXPECT_EQ(unit->m_active[0], 0);
    unit->ReleaseIfIdle();  // deletes the unit; a leak or a crash would show here
}

TEST(ADSR, ANewNoteInTheLaneStartsAgainFromZero)
{
    ADSRFixture f;
    CCodeClosure c = f.Pull(f.Envelope({0.01f, 0.1f, 0.5f, 0.1f}));
    f.StartVoice(2);
    for (int t = 0; t < 1000; ++t)
        f.Tick(c);
    // After 441 attack ticks, the remaining 559 or so decay ticks of 1/4410 leave the value near
    // 0.87, so the restart below begins from a lane that is clearly sounding.
    EXPECT_GT(f.Value(c, 2), 0.4f);
    f.StartVoice(2);
    // Value and stage are reset by the start of the voice itself, before any tick, so the new
    // note's first output is exactly one attack step and carries nothing over from the old note.
    EXPECT_EQ(f.Value(c, 2), 0.0f);
    EXPECT_EQ(f.Stage(c, 2), 1.5f);
    EXPECT_EQ(f.Tick(c)[2], BlockRow(c.data, kADSRAttackRateRow)[2]);
    EXPECT_EQ(f.Stage(c, 0), kADSRIdleStage) << "lanes without a note stay idle";
    EXPECT_EQ(f.Value(c, 0), 0.0f);
}

TEST(ADSR, NamesItsInputs)
{
    ADSRFixture f;
    CInstADSR* envelope = f.Envelope({0.0f, 1.0f, 0.25f, 2.0f});
    const char* names[] = {"Attack", "Decay", "Sustain", "Release"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CString(names[i]), envelope->GetInputName(i)) << i;
    // An index outside 0 to 3, negative ones included, gives an empty string.
    for (int outside : {-1, 4, 255})
        EXPECT_EQ(CString(), envelope->GetInputName(outside)) << outside;
}

TEST(ADSR, BuildReadsTheTimesOnceAndRegistersTheStageRow)
{
    ADSRFixture f;
    CInstADSR* envelope = f.Envelope({0.0f, 1.0f, 0.25f, 2.0f});
    // codeSize counts the bytes used in the unit's data area: the new block begins at the old
    // count and raises it by its own size.
    const int before = f.Unit()->codeSize;
    CCodeClosure c = f.Pull(envelope);
    EXPECT_EQ(c.code, DWORD(reinterpret_cast<UINT_PTR>(&ADSRTick)));
    EXPECT_EQ(c.data, DWORD(reinterpret_cast<UINT_PTR>(f.Unit()->m_pData + before)));
    EXPECT_EQ(envelope->m_blockOffset, before);
    EXPECT_EQ(f.Unit()->codeSize, before + kADSRBlockBytes);
    // A time of zero is raised to 0.00001 s so that the rate stays finite: 1 / (0.00001 * 44100)
    // is about 2.27 per tick, enough to complete the attack on its first tick.
    EXPECT_EQ(BlockRow(c.data, kADSRAttackRateRow)[0], CInstADSR::RatePerTick(0.00001f));
    EXPECT_NEAR(CInstADSR::RatePerTick(0.0f), 2.2675737f, 1e-6f);
    EXPECT_EQ(BlockRow(c.data, kADSRDecayRateRow)[0], float(1.0 / 44100.0));
    EXPECT_EQ(BlockRow(c.data, kADSRSustainRow)[3], 0.25f);
    EXPECT_EQ(BlockRow(c.data, kADSRReleaseStepRow)[1], -float(1.0 / 88200.0));
    // Six rows of four floats, 16 bytes apart, hold the constants 0 to 5, repeated for each lane.
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(BlockRow(c.data, kADSRConstantRows + 16 * k)[2], float(k));
    ASSERT_EQ(f.Unit()->m_stages.GetSize(), 1);
    // The record points into the envelope's own block, so the unit sees the stages that the tick
    // routine writes and not a copy of them.
    EXPECT_EQ(static_cast<CStageRecord*>(f.Unit()->m_stages.GetAt(0))->m_pStageRow,
              reinterpret_cast<float*>(UINT_PTR(c.data) + kADSRStageRow));
    EXPECT_EQ(f.Unit()->m_laneVariables.GetSize(), 2);
    // Asked again for the same unit: the same block, the inputs not read again.
    for (CRecordingInst* value : f.m_values)
        value->Clear();
    CCodeClosure again = f.Pull(envelope);
    EXPECT_EQ(again.data, c.data);
    for (CRecordingInst* value : f.m_values)
        EXPECT_TRUE(value->m_calls.empty());
    EXPECT_EQ(envelope->GetSpeedLeft(0, 0), 2);
}

TEST(ADSR, AChangedInputReachesOnlyUnitsBuiltAfterIt)
{
    ADSRFixture f;
    CInstADSR* envelope = f.Envelope({0.1f, 0.5f, 0.5f, 0.05f});
    CCodeClosure c = f.Pull(envelope);
    f.m_values[0]->m_floatAnswer = 1.0f;
    f.m_values[0]->Clear();
    // The counter is read before the trigger, since the expected call carries the value it had at
    // that moment.
    const UINT aux = AuxStampCounter.load();
    envelope->TriggerId(f.m_values[0], 77, 0);
    EXPECT_EQ(envelope->m_inputs4[0], 1.0f);
    EXPECT_EQ(f.m_values[0]->Last(), "GetFloat(" + CRecordingInst::Arg(aux) + ") @0") << "pulled with the second counter";
    // The trigger updates the envelope's stored input but leaves the built block alone, so voices
    // in that unit keep their attack of 4410 ticks. The unit built afterwards takes the new time
    // of 1 s, or 1/44100 per tick.
    EXPECT_EQ(BlockRow(c.data, kADSRAttackRateRow)[0], 1.0f / 4410.0f);
    f.NewUnit();
    CCodeClosure later = f.Pull(envelope);
    EXPECT_EQ(BlockRow(later.data, kADSRAttackRateRow)[0], float(1.0 / 44100.0));
}

// Building and forwarding go together on the first announcement only. The consumer's calls are
// never cleared, so the count staying at 1 shows that neither the repeat nor the unit already
// built by a pull is passed on.
TEST(ADSR, AnAnnouncedUnitIsBuiltAtOnceAndForwardedOnce)
{
    ADSRFixture f;
    CInstADSR* envelope = f.Envelope({0.1f, 0.5f, 0.5f, 0.05f});
    CRecordingInst* consumer = f.Add<CRecordingInst>(f.PolyRecord("Recorder", 1));
    f.Link(envelope, consumer, 0);
    const int before = f.Unit()->codeSize;
    envelope->BuildCodeRight(f.Unit(), 0);
    EXPECT_EQ(f.Unit()->codeSize, before + kADSRBlockBytes);
    EXPECT_EQ(consumer->m_calls.size(), 1u);
    envelope->BuildCodeRight(f.Unit(), 0);
    EXPECT_EQ(consumer->m_calls.size(), 1u);
    // A unit that a pull built first is not forwarded by a later announcement.
    f.NewUnit();
    f.Pull(envelope);
    envelope->BuildCodeRight(f.Unit(), 0);
    EXPECT_EQ(consumer->m_calls.size(), 1u);
}

TEST(ADSR, ABlockThatWouldPassTheDataAreaIsRefused)
{
    ADSRFixture f;
    CInstADSR* envelope = f.Envelope({0.1f, 0.5f, 0.5f, 0.05f});
    // Only 16 bytes are left, room for a single row, while the constants alone take six. The
    // refusal must leave nothing half done: a null closure, no stage record and a message to the
    // user.
    f.Unit()->codeSize = kUnitDataBytes - 16;
    // The recorder has to exist before the pull, or the message would be missed.
    MessageRecorder rec;
    CCodeClosure c = f.Pull(envelope);
    EXPECT_EQ(c.code, 0u);
    EXPECT_EQ(c.data, 0u);
    EXPECT_EQ(f.Unit()->m_stages.GetSize(), 0);
    EXPECT_FALSE(rec.Texts().empty());
}
