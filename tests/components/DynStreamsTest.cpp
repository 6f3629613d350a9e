// The Dyn members' values: operators, conversions, tables and saw, the float leaf, the
// envelope's stages, the delay in chains and loops, nested groups and the mono exit, each
// run through the closure thunk against values computed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "components/InstEynADSR.h"
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynFreqToTableIndex.h"
#include "components/InstEynMult.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynPower2.h"
#include "components/InstEynSaw.h"
#include "components/InstEynSqrt.h"
#include "components/InstEynTable.h"
#include "components/InstEynToInt.h"
#include "components/InstEynWrap.h"
#include "components/tables/DynTables.h"
#include "engine/PassStamp.h"
#include "tests/components/DynFixture.h"
#include "tests/support/MessageRecorder.h"

namespace {

using Row = std::array<float, 4>;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each call builds its own group of two entries, one T operator and an exit, pulls the closure and
// runs one tick. The row comes back by value because the group and the data its closure points
// into end with the call.
template <typename T>
Row Binary(Row x, Row y)
{
    DynGroup g;
    return g.Tick(g.Pull(g.Out(g.Op<T>(g.In(x), g.In(y)))));
}

// The group's value at the second tick: an operator whose code precedes its input's
// reads the input of the tick before.
template <typename T>
Row Unary(Row x, int ticks = 1)
{
    // The closure is pulled once and then ticked repeatedly, so what one tick leaves in the data
    // block is there for the next. Pulling inside the loop would lose the point of the second
    // tick. With ticks at 0 the row stays all zeros.
    DynGroup g;
    const CCodeClosure closure = g.Pull(g.Out(g.Op<T>(g.In(x))));
    Row row{};
    for (int i = 0; i < ticks; ++i)
        row = g.Tick(closure);
    return row;
}

// NaN never equals itself, so a plain comparison would fail the lane that is expected to be NaN.
// Other values must match exactly, without a tolerance.
bool Same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

}  // namespace

TEST(DynStreams, TwoInputOperators)
{
    // The initialisers run the groups while the table is being built. The wrap rows pin a single
    // conditional subtraction, not a modulo: with a limit of 1, 2.5 becomes 1.5, 1.0 becomes 0
    // because the limit itself wraps, and -0.5 passes unchanged. A NaN stays NaN.
    const struct {
        const char* name;
        Row result;
        Row expected;
    } rows[] = {
        {"add", Binary<CInstEynAdd>({1, 2, 3, 4}, {10, 20, 30, 40}), {11, 22, 33, 44}},
        {"mult", Binary<CInstEynMult>({1, 2, 3, 4}, {10, 20, 30, 40}), {10, 40, 90, 160}},
        {"wrap", Binary<CInstEynWrap>({0.25f, 1.0f, 1.5f, 2.5f}, {1, 1, 1, 1}), {0.25f, 0.0f, 0.5f, 1.5f}},
        {"wrap below and NaN", Binary<CInstEynWrap>({-0.5f, kNaN, 3.0f, 0.0f}, {1, 1, 1, 2}), {-0.5f, kNaN, 2.0f, 0.0f}},
    };
    for (const auto& r : rows)
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Same(r.result[size_t(i)], r.expected[size_t(i)])) << r.name << " lane " << i << ": "
                                                                         << r.result[size_t(i)];
}

TEST(DynStreams, OneInputOperators)
{
    // The inputs include a negative value, a fraction and a large value, since an estimate's error
    // is relative to its result and has to be checked at several magnitudes.
    const Row inverse = Unary<CInstEynOneOverX>({2, -4, 0.1f, 1000});
    const Row expectedInverse = {0.5f, -0.25f, 10.0f, 0.001f};
    const Row root = Unary<CInstEynSqrt>({4, 2, 100, 0.25f});
    const Row expectedRoot = {2, std::sqrt(2.0f), 10, 0.5f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(NearEstimate(inverse[i], expectedInverse[i])) << i << ": " << inverse[i];
        // Two estimates, each within the bound.
        EXPECT_NEAR(root[i], expectedRoot[i], expectedRoot[i] * 3.0f / 4096.0f) << i;
    }
    // Zero and negative inputs are the edges: the reciprocal of 0 is infinite, yet the root of 0
    // must be exactly 0 and not the NaN that 0 times infinity would give. A negative input gives
    // NaN.
    EXPECT_TRUE(std::isinf(Unary<CInstEynOneOverX>({0, 0, 0, 0})[0]));
    EXPECT_EQ(Unary<CInstEynSqrt>({0, 0, 0, 0})[0], 0.0f);
    EXPECT_TRUE(std::isnan(Unary<CInstEynSqrt>({-1, -1, -1, -1})[0]));

    // Power2 reads its input as it stood before the tick: 2^0 at the first tick.
    EXPECT_EQ(Unary<CInstEynPower2>({0, 1, -1, 0.5f}, 1), (Row{1, 1, 1, 1}));
    // The second tick sees the real inputs. Whole exponents must be exact (2^1 = 2, 2^-1 = 0.5),
    // while 2^0.5 is allowed an error of 1e-6.
    const Row power = Unary<CInstEynPower2>({0, 1, -1, 0.5f}, 2);
    EXPECT_EQ(power[0], 1.0f);
    EXPECT_EQ(power[1], 2.0f);
    EXPECT_EQ(power[2], 0.5f);
    EXPECT_NEAR(power[3], 1.41421356f, 1e-6f);
}

TEST(DynStreams, ToIntRoundsToNearestEven)
{
    DynGroup g;
    const CCodeClosure closure = g.Pull(g.Out(g.Op<CInstEynToInt>(g.In({2.5f, 3.5f, -1.5f, 7.0f}))));
    // The lanes hold integers, so their raw bits are read; as floats they would be meaningless
    // tiny numbers. The halves show the rounding: 2.5 goes down to 2, 3.5 up to 4 and -1.5 to -2.
    const std::array<DWORD, 4> lanes = RunClosureBits(&closure, 0);
    EXPECT_EQ(int(lanes[0]), 2);
    EXPECT_EQ(int(lanes[1]), 4);
    EXPECT_EQ(int(lanes[2]), -2);
    EXPECT_EQ(int(lanes[3]), 7);
    DynGroup h;
    // NaN and 3e9, which is above the largest int of 2147483647, have no integer result and both
    // give 0x80000000. Code that uses such a lane as an index must therefore mask it.
    const CCodeClosure nan = h.Pull(h.Out(h.Op<CInstEynToInt>(h.In({kNaN, 3e9f, 0, 0}))));
    EXPECT_EQ(RunClosureBits(&nan, 0)[0], 0x80000000u);
    EXPECT_EQ(RunClosureBits(&nan, 0)[1], 0x80000000u);
}

TEST(DynStreams, TablesAreBuiltOnceAndIndexedModulo65536)
{
    BuildDynTablesOnce();
    // The type id selects the table: 172 reads the sine, 171 the cosine and 183 the powers of two.
    // The low 16 bits of the index count, so 65536 reads entry 0, -1 reads entry 65535 and 98304
    // reads entry 32768.
    const struct {
        short typeId;
        Row index;
        Row expected;
    } rows[] = {
        {172, {0, 16384, 65536, -1}, {0.0f, 1.0f, 0.0f, DynSineTable[65535]}},
        {171, {0, 32768, 65536 + 16384, -1}, {1.0f, -1.0f, DynCosineTable[16384], DynCosineTable[65535]}},
        {183, {32768, 0, 65535, 98304}, {1.0f, DynExp2Table[0], DynExp2Table[65535], 1.0f}},
    };
    for (const auto& r : rows) {
        DynGroup g;
        CInstEynTable* table = g.Member<CInstEynTable>(r.typeId);
        // The index goes through the integer conversion first because the table takes integer
        // lanes, not floats.
        g.Link(g.Op<CInstEynToInt>(g.In(r.index)), table, 0);
        EXPECT_EQ(g.Tick(g.Pull(g.Out(table))), r.expected) << r.typeId;
    }
    EXPECT_NEAR(DynSineTable[65535], -9.587380e-5f, 1e-10f);
    // The exponents run from -1.25 up to but not including 1.25 in steps of 2.5 / 65536. Entry 0
    // is 2^-1.25 = 0.4204, entry 32768 is 2^0 = 1, and the last entry stays one step short of
    // 2^1.25.
    EXPECT_NEAR(DynExp2Table[0], 0.42044820f, 1e-7f);
    EXPECT_NEAR(DynExp2Table[65535], std::pow(2.0, 1.25 - 2.5 / 65536.0), 1e-6);
    EXPECT_LT(DynExp2Table[65535], std::pow(2.0f, 1.25f));
}

TEST(DynStreams, FrequencyBinsMapToNotes)
{
    DynGroup g;
    CInstEynFreqToTableIndex* map = g.Member<CInstEynFreqToTableIndex>();
    // Bin 1024 gives the same note as bin 0, so the index wraps past the last entry, 1023. The
    // result is an integer note, which is why the lanes are read as bits.
    g.Link(g.Op<CInstEynToInt>(g.In({0, 1024, 1023, 300})), map, 0);
    const CCodeClosure closure = g.Pull(g.Out(map));
    const std::array<DWORD, 4> notes = RunClosureBits(&closure, 0);
    EXPECT_EQ(notes[0], 58u);
    EXPECT_EQ(notes[1], 58u);
    EXPECT_EQ(int(notes[2]), FreqToNoteMap[1023]);
    EXPECT_EQ(int(notes[3]), FreqToNoteMap[300]);
}

TEST(DynStreams, SawReadsTheNotesTableAtThePhase)
{
    BuildNoteSawTablesOnce();
    DynGroup g;
    CInstEynSaw* saw = g.Member<CInstEynSaw>();
    // Both inputs wrap: phase 65541 reads sample 5 and note 188 reads note 60. The sample's place
    // is the note times kWaveTableSize plus the phase, so lane 2 reads sample 30000 of note 61.
    g.Link(g.Op<CInstEynToInt>(g.In({0, 100, 30000, 65536 + 5})), saw, 0);
    g.Link(g.Op<CInstEynToInt>(g.In({60, 60 + 128, 61, 127})), saw, 1);
    const Row lanes = g.Tick(g.Pull(g.Out(saw)));
    EXPECT_EQ(lanes[0], SawNoteTables[60 * kWaveTableSize + 0]);
    EXPECT_EQ(lanes[1], SawNoteTables[60 * kWaveTableSize + 100]);
    EXPECT_EQ(lanes[2], SawNoteTables[61 * kWaveTableSize + 30000]);
    EXPECT_EQ(lanes[3], SawNoteTables[127 * kWaveTableSize + 5]);
    // Tables left at zero would pass the equality checks above, so one sample must differ from 0.
    EXPECT_NE(lanes[1], 0.0f);
}

TEST(DynStreams, AnUnlinkedIndexInputReadsIndexZero)
{
    BuildNoteSawTablesOnce();
    DynGroup g;
    CInstEynSaw* saw = g.Member<CInstEynSaw>();
    // Input 0, the phase, is linked and input 1, the note, is left open. The lanes must then read
    // note 0's table at their own phases.
    g.Link(g.Op<CInstEynToInt>(g.In({0, 100, 200, 300})), saw, 0);
    const CCodeClosure closure = g.Pull(g.Out(saw));
    // Its own zero row, behind the slots of its linked input.
    EXPECT_EQ(saw->m_inputSlot1, 0x60);
    EXPECT_EQ(BlockRow(closure.data, 0x60), (Row{0, 0, 0, 0}));
    EXPECT_EQ(g.Tick(closure), (Row{SawNoteTables[0], SawNoteTables[100], SawNoteTables[200], SawNoteTables[300]}));
}

TEST(DynStreams, AFloatChangeReachesEveryUnitAndLaterNotes)
{
    DynGroup g;
    CInstEynFloat* value = g.Member<CInstEynFloat>();
    // The source answers with m_floatAnswer when it is asked. Changing that field alone moves
    // nothing until the float is triggered.
    CRecordingInst* source = g.FloatSource(0.5f, value, 0);
    CInstEynOut* out = g.Out(value);
    const CCodeClosure first = g.Pull(out);
    // A second unit is pulled from the same exit, so the float has a row to keep up to date in
    // each of two data blocks. The closures are not pulled again after a change; the new value has
    // to be written into the existing blocks.
    std::unique_ptr<CDynCode> other(new CDynCode(DynCodeIdCounter++));
    CCodeClosure second;
    out->GetPointersLeft(other.get(), &second.code, &second.data, 0);
    EXPECT_EQ(value->m_rows.size(), 2u);
    EXPECT_EQ(RunClosure(&first, 1), (Row{0.5f, 0.5f, 0.5f, 0.5f}));

    source->m_floatAnswer = 3.0f;
    value->TriggerId(source, TakePassStamp(), 1);  // another input: nothing
    EXPECT_EQ(RunClosure(&second, 2), (Row{0.5f, 0.5f, 0.5f, 0.5f}));
    value->TriggerId(source, TakePassStamp(), 0);
    EXPECT_EQ(RunClosure(&first, 3), (Row{3, 3, 3, 3}));
    EXPECT_EQ(RunClosure(&second, 3), (Row{3, 3, 3, 3}));
    // A voice that starts later resets the row to the new value.
    other->ResetVoice(2);
    EXPECT_EQ(RunClosure(&second, 4), (Row{3, 3, 3, 3}));

    // A released unit's entries go; the other unit keeps its own.
    other.release()->Release();
    // The smart pointer gave the unit up before Release, so its destructor does not delete it
    // again. The float must have dropped that unit's row, or the next trigger would write into a
    // block that is gone.
    EXPECT_EQ(value->m_rows.size(), 1u);
    source->m_floatAnswer = -1.0f;
    value->TriggerId(source, TakePassStamp(), 0);
    EXPECT_EQ(RunClosure(&first, 5), (Row{-1, -1, -1, -1}));
}

namespace {

// An envelope group: the ADSR with its four times straight into the exit.
struct EnvelopeGroup {
    // The group owns the members and the unit. The pointers and the closure below refer into it
    // and are valid as long as it lives.
    DynGroup g;
    CInstEynADSR* adsr = nullptr;
    CInstEynOut* out = nullptr;
    CCodeClosure closure;

    EnvelopeGroup(float a, float d, float s, float r)
    {
        adsr = g.Member<CInstEynADSR>();
        // Inputs 0 to 3 are attack time, decay time, sustain level and release time. The third is
        // a level, not a time.
        const float values[4] = {a, d, s, r};
        for (int i = 0; i < 4; ++i)
            g.FloatSource(values[i], adsr, i);
        out = g.Out(adsr);
        // Pulling here fills the data block, so the step rows can be read before the first tick.
        closure = g.Pull(out);
    }
    // This runs one tick and so moves the envelope on. Stage and RowLane just read the block and
    // can be called at any point without changing the trace.
    float Level() { return g.Tick(closure)[0]; }
    // The whole part of the value is the stage: 0 idle, 1 attack, 2 decay, 3 sustain, 4 release,
    // and 5 or more once the lane has ended. Tests take the floor because the row also carries a
    // fraction, such as 1.5 at the start of a voice.
    float Stage() const { return BlockRow(closure.data, adsr->m_resultSlot + CInstEynADSR::kStageRow)[0]; }
    float RowLane(int row) const { return BlockRow(closure.data, adsr->m_resultSlot + row)[0]; }
};

}  // namespace

TEST(DynStreams, EnvelopeTrace)
{
    EnvelopeGroup e(0.001f, 0.001f, 0.5f, 0.001f);
    // One millisecond at 44100 Hz is 44.1 ticks, so attack and decay move 1 / 44.1 per tick. The
    // release step is scaled by the sustain level: 0.5 / 44.1 = 0.0113379, stored negative.
    const float a = 1.0f / 44.1f;
    EXPECT_NEAR(e.RowLane(CInstEynADSR::kAttackStepRow), 0.0226757f, 1e-7f);
    EXPECT_NEAR(e.RowLane(CInstEynADSR::kReleaseStepRow), -0.0113379f, 1e-7f);
    EXPECT_EQ(e.adsr->m_resultSlot, 0x20);
    EXPECT_EQ(e.Stage(), 0.5f);
    e.g.StartVoice(0);
    EXPECT_EQ(e.Stage(), 1.5f);

    std::vector<float> level, stage;
    for (int tick = 0; tick < 250; ++tick) {
        // The note-off comes before the tick of the same number, so level[200] already has one
        // release step in it.
        if (tick == 200)
            e.g.Unit()->NoteOff(0);
        level.push_back(e.Level());
        stage.push_back(e.Stage());
    }
    EXPECT_NEAR(level[0], a, 1e-7f);
    // Entry n holds the level after n + 1 ticks. 44 steps give 0.99773, still in attack; the 45th
    // overshoots to 1.0204 and switches to decay in that same tick. The overshoot is kept, not
    // clamped.
    EXPECT_NEAR(level[43], 0.99773f, 1e-5f);
    EXPECT_EQ(std::floor(stage[43]), 1.0f);
    EXPECT_NEAR(level[44], 1.0204f, 1e-4f);
    EXPECT_EQ(std::floor(stage[44]), 2.0f);
    EXPECT_EQ(std::floor(stage[66]), 2.0f);
    // The decay takes 23 steps from the overshoot: (45 - 23) / 44.1 = 0.49887, the first value
    // below the sustain level of 0.5. That value is what the sustain stage holds, not 0.5 itself.
    EXPECT_NEAR(level[67], 0.49887f, 1e-5f);
    EXPECT_EQ(std::floor(stage[67]), 3.0f);
    EXPECT_EQ(level[199], level[67]) << "the level holds in sustain";
    EXPECT_EQ(std::floor(stage[200]), 4.0f);
    EXPECT_NEAR(level[200], level[67] - 0.0113379f, 1e-6f);
    // The release removes half an attack step per tick. After 43 ticks 0.0113 is left; the 44th
    // lands on 0 in exact arithmetic and just below it in floats, which ends the stage. The level
    // reads exactly 0 from the next tick on.
    EXPECT_GT(level[242], 0.0f);
    EXPECT_EQ(std::floor(stage[242]), 4.0f);
    EXPECT_LE(level[243], 0.0f);
    EXPECT_NEAR(level[243], -3.1e-7f, 1e-6f);
    EXPECT_GE(stage[243], 5.0f);
    EXPECT_EQ(level[244], 0.0f);
    EXPECT_EQ(level[249], 0.0f);
    // The untouched lanes stay idle at 0.
    EXPECT_EQ(BlockRow(e.closure.data, e.adsr->m_resultSlot)[1], 0.0f);
    // The unit's voice-end test ends the lane.
    e.g.Unit()->CheckVoiceEnd(0);
    EXPECT_EQ(e.g.Unit()->m_active[0], 0);
}

TEST(DynStreams, EnvelopeStepsAreLimitedAndAReleasedLaneAlwaysEnds)
{
    // The attack time is held between 3e-5 s and 600 s and the release between 1e-5 s and 5 s, so
    // 1000 s counts as 600 and 10 s as 5. Zero and NaN times take the lower limit, and a NaN
    // sustain becomes 0. The release step is normally the sustain level divided by the release
    // ticks.
    const struct {
        float a, d, s, r;
        float attack, decay, sustain, release;  // per tick
    } rows[] = {
        {0.001f, 0.001f, 0.5f, 0.001f, 1 / 44.1f, 1 / 44.1f, 0.5f, 0.5f / 44.1f},
        {1000.0f, 0.1f, 1.0f, 10.0f, 1 / (600.0f * 44100), 1 / 4410.0f, 1.0f, 1 / (5.0f * 44100)},
        {0.0f, 0.0f, 0.5f, 0.0f, 1 / (3e-5f * 44100), 1 / (3e-5f * 44100), 0.5f, 0.5f / (1e-5f * 44100)},
        // Sustain 0, below 0 or NaN: the release falls as from full level.
        {0.1f, 0.1f, 0.0f, 0.01f, 1 / 4410.0f, 1 / 4410.0f, 0.0f, 1 / 441.0f},
        {0.1f, 0.1f, -1.0f, 0.01f, 1 / 4410.0f, 1 / 4410.0f, -1.0f, 1 / 441.0f},
        {kNaN, kNaN, kNaN, kNaN, 1 / (3e-5f * 44100), 1 / (3e-5f * 44100), 0.0f, 1 / (1e-5f * 44100)},
    };
    for (const auto& r : rows) {
        const CInstEynADSR::CSteps steps = CInstEynADSR::StepsFor(r.a, r.d, r.s, r.r);
        EXPECT_FLOAT_EQ(steps.attack, r.attack) << r.a;
        EXPECT_FLOAT_EQ(steps.decay, r.decay) << r.d;
        EXPECT_FLOAT_EQ(steps.sustain, r.sustain) << r.s;
        EXPECT_FLOAT_EQ(steps.release, r.release) << r.r;
    }

    // Sustain 0 and a note-off during the attack: the lane still falls and ends.
    EnvelopeGroup e(0.01f, 0.01f, 0.0f, 0.01f);
    e.g.StartVoice(0);
    // The attack lasts 441 ticks, so after 100 the level is about 0.23. Falling at 1 / 441 per
    // tick takes about as long again, well inside the bound of 500.
    for (int tick = 0; tick < 100; ++tick)
        e.Level();
    e.g.Unit()->NoteOff(0);
    int ticks = 0;
    // The tick limit keeps a lane that never ends from hanging the test.
    while (e.Stage() < 5.0f && ticks < 1000) {
        e.Level();
        ++ticks;
    }
    EXPECT_LT(ticks, 500);
    e.g.Unit()->CheckVoiceEnd(0);
    EXPECT_EQ(e.g.Unit()->m_active[0], 0);
}

TEST(DynStreams, AReleaseStepTooSmallToMoveTheLevelFallsByOneUlpAndTheLaneEnds)
{
    // A small sustain against the release time gives a step below half a float step of a
    // level near 1, released in the attack or early in the decay.
    const struct {
        float sustain, release;
        // Both cases give the same step: 0.001 / 44100 and 0.005 / (5 * 44100) are about 2.27e-8.
        // Between 0.5 and 1 neighbouring floats lie 5.96e-8 apart, so subtracting that step alone
        // would round back to the same level.
        int ticksBeforeRelease;
    } cases[] = {
        {0.001f, 1.0f, 300},  // attack, level about 0.68
        {0.005f, 5.0f, 460},  // decay, level about 0.98
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sustain " << c.sustain << ", release " << c.release);
        EnvelopeGroup e(0.01f, 0.01f, c.sustain, c.release);
        // The release lanes' step: the larger of the release step and the level's ulp, its
        // power of two (exponent bits at 0xF0) times -2^-23 (at 0x100), against -r (at 0x60).
        EXPECT_NE(std::string(e.out->GetString(1)).find("movaps xmm7,xmm0\nandps xmm7,dword ptr [ebp+240]\n"
                                                        "mulps xmm7,dword ptr [ebp+256]\n"
                                                        "minps xmm7,dword ptr [ebp+96]\nandps xmm7,xmm4\n"
                                                        "addps xmm0,xmm7\n"),
                  std::string::npos);
        e.g.StartVoice(0);
        for (int tick = 0; tick < c.ticksBeforeRelease; ++tick)
            e.Level();
        e.g.Unit()->NoteOff(0);
        // The level is read from the block because calling Level would run one more tick.
        const float released = BlockRow(e.closure.data, e.adsr->m_resultSlot)[0];
        ASSERT_GT(released, 0.5f);
        // These two checks keep the case meaningful: twice the step must be smaller than the gap
        // to the next lower float. Without that, the loop below would pass or fail for other
        // reasons.
        ASSERT_LT(-2.0f * e.RowLane(CInstEynADSR::kReleaseStepRow), released - std::nextafter(released, 0.0f));

        // Every tick takes the level down one float step at least.
        float level = released;
        for (int tick = 0; tick < 1000; ++tick) {
            const float next = e.Level();
            ASSERT_EQ(next, std::nextafter(level, 0.0f)) << "tick " << tick;
            level = next;
        }
        // About 22 million ticks: the level's own step down to where the release step
        // moves it, then the release step.
        int ticks = 0;
        // The fall from 0.68 to 0.5 at 5.96e-8 takes about 3 million ticks, from 0.5 to 0.25 at
        // 2.98e-8 about 8.4 million, and the rest at the release step of 2.27e-8 about 11 million.
        while (e.Stage() < 5.0f && ticks < 40000000) {
            e.Level();
            ++ticks;
        }
        EXPECT_GE(e.Stage(), 5.0f) << ticks;
        e.g.Unit()->CheckVoiceEnd(0);
        EXPECT_EQ(e.g.Unit()->m_active[0], 0);
    }
}

TEST(DynStreams, EveryEnvelopeStageMovesItsLevelEachTick)
{
    // Steps below half a float step of the level: a long decay from the attack's overshoot
    // above 1, a release from above 1 with a small sustain, and the longest attack. Each
    // stage must move its level every tick in its direction, and reach its next stage.
    const struct {
        const char* name;
        float a, d, s, r;
        int releaseAt;      // tick of the note-off, -1 for none
        float fromStage;    // the stage whose ticks are watched
        int watched;        // ticks watched from the stage's start
        long long reachBy;  // the next stage within this many ticks of the stage's start
    } cases[] = {
        {"decay of 600 s from above 1", 0.001f, 600.0f, 0.5f, 1.0f, -1, 2.0f, 200000, 26500000},
        {"decay of 400 s from above 1", 0.0005f, 400.0f, 0.9f, 1.0f, -1, 2.0f, 100000, 4500000},
        {"release from above 1, sustain 0.01", 0.001f, 600.0f, 0.01f, 5.0f, 50, 4.0f, 200000, 40000000},
        {"attack of 600 s", 600.0f, 1.0f, 0.5f, 1.0f, -1, 1.0f, 200000, 26500000},
    };
    // For the decay of 600 s the step is 1 / (600 * 44100) = 3.8e-8, while floats just above 1 lie
    // 1.19e-7 apart. Without a minimum step the level would stay at the overshoot and the decay
    // would never finish.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvelopeGroup e(c.a, c.d, c.s, c.r);
        e.g.StartVoice(0);
        long long tick = 0;
        float level = 0.0f;
        // This runs up to the first tick of the watched stage and leaves the last level as the
        // base of the first comparison. In the attack case the voice is already in stage 1, so the
        // loop does nothing and the base is 0.
        while (std::floor(e.Stage()) < c.fromStage && tick < 1000000) {
            if (tick == c.releaseAt)
                e.g.Unit()->NoteOff(0);
            level = e.Level();
            ++tick;
        }
        ASSERT_EQ(std::floor(e.Stage()), c.fromStage) << "tick " << tick;
        // Attack must rise; the decay and release cases must fall.
        const float sign = c.fromStage == 1.0f ? 1.0f : -1.0f;
        int stuck = 0;
        long long stageTicks = 0;
        // The loop ends when the stage changes or reachBy runs out, and the check after it tells
        // the two apart.
        for (; std::floor(e.Stage()) == c.fromStage && stageTicks < c.reachBy; ++stageTicks) {
            const float next = e.Level();
            // The negated comparison also catches a NaN level. The counter limits the output to
            // two failures per case, where a stuck stage could otherwise report 200000.
            if (stageTicks < c.watched && !(sign * (next - level) > 0.0f) && ++stuck < 3)
                ADD_FAILURE() << "tick " << stageTicks << " of the stage: " << level << " to " << next;
            level = next;
        }
        EXPECT_GT(std::floor(e.Stage()), c.fromStage) << "after " << stageTicks << " ticks at " << level;
    }
}

TEST(DynStreams, ARestartedLaneAttacksFromItsLevel)
{
    EnvelopeGroup e(0.001f, 0.001f, 0.5f, 0.001f);
    e.g.StartVoice(1);
    for (int tick = 0; tick < 100; ++tick)
        e.Level();
    // After 100 ticks lane 1 is in sustain at about 0.49887.
    const float held = BlockRow(e.closure.data, e.adsr->m_resultSlot)[1];
    e.g.Unit()->ResetFlaggedVariables(1);
    e.g.Unit()->NoteOn(1);
    // The restart sets the stage back to attack but must leave the level alone, so the next tick
    // adds one attack step to the held value, giving about 0.5215 instead of starting from 0.
    EXPECT_EQ(BlockRow(e.closure.data, e.adsr->m_resultSlot + CInstEynADSR::kStageRow)[1], 1.5f);
    const Row next = e.g.Tick(e.closure);
    EXPECT_NEAR(next[1], held + 1 / 44.1f, 1e-6f);
}

TEST(DynStreams, DelaysChainAndCloseLoops)
{
    {
        // Two delays on a ramp 1, 2, 3, ...: 0, 0, 1, 2, ...
        DynGroup g;
        CStreamProbe* ramp = nullptr;
        CInstEynIn* in = g.In({0, 0, 0, 0}, &ramp);
        const CCodeClosure closure = g.Pull(g.Out(g.Op<CInstEynDelay>(g.Op<CInstEynDelay>(in))));
        std::vector<float> out;
        for (int tick = 0; tick < 5; ++tick) {
            // The input is set before the tick, so a delay gives back the value set one tick
            // earlier and two in a row give the one set two ticks earlier.
            ramp->SetAll(float(tick + 1));
            out.push_back(g.Tick(closure)[0]);
        }
        EXPECT_EQ(out, (std::vector<float>{0, 0, 1, 2, 3}));
    }
    {
        // delay <- add(1.0, delay): 0, 1, 2, 3, ...
        DynGroup g;
        CInstEynFloat* one = g.Member<CInstEynFloat>();
        g.FloatSource(1.0f, one, 0);
        // The delay has to exist before the adder that reads it, and the link back can be made
        // once the adder exists. The exit shows the delay's stored value, so the count starts at
        // 0, and each later tick shows the sum of the one before.
        CInstEynDelay* delay = g.Member<CInstEynDelay>();
        CInstEynAdd* add = g.Op<CInstEynAdd>(one, delay);
        g.Link(add, delay, 0);
        const CCodeClosure closure = g.Pull(g.Out(delay));
        std::vector<float> values;
        for (int tick = 0; tick < 5; ++tick)
            values.push_back(g.Tick(closure)[3]);
        EXPECT_EQ(values, (std::vector<float>{0, 1, 2, 3, 4}));
    }
}

TEST(DynStreams, NestedGroupsCallTheInnerRoutineOncePerTick)
{
    DynGroup g;
    CStreamProbe* ramp = nullptr;
    CInstEynOut* inner = g.Out(g.Op<CInstEynDelay>(g.In({0, 0, 0, 0}, &ramp)));
    CInstEynIn* entry = g.Member<CInstEynIn>();
    g.Link(inner, entry, 0);
    CInstEynFloat* hundred = g.Member<CInstEynFloat>();
    g.FloatSource(100.0f, hundred, 0);
    // The entry is read twice, so the outer value is 100 plus twice the delayed ramp: 100, 102,
    // 104, 106.
    CInstEynAdd* add = g.Op<CInstEynAdd>(entry, g.Op<CInstEynAdd>(entry, hundred));
    CInstEynOut* outer = g.Out(add);
    const CCodeClosure closure = g.Pull(outer);
    std::vector<float> values;
    for (int tick = 0; tick < 4; ++tick) {
        ramp->SetAll(float(tick + 1));
        values.push_back(g.Tick(closure)[0]);
    }
    EXPECT_EQ(values, (std::vector<float>{100, 102, 104, 106}));
    // Four calls in four ticks prove that two readers share one run of the inner routine. A second
    // run in the same tick would also move the inner delay on twice.
    EXPECT_EQ(ramp->Calls(), 4u);
    // The outer group's data pass pulled the inner exit, which built its routine then.
    EXPECT_GT(inner->m_exit.m_pEntry, outer->m_exit.m_pEntry);
}

TEST(DynStreams, TheMonoExitSumsItsUnitsAndReleasesEndedOnes)
{
    MessageRecorder rec;
    DynGroup g;
    CInstEynToMono* mono = g.ToMono(g.In({1, 2, 3, 4}));
    CDynCode* a = new CDynCode(DynCodeIdCounter++);
    CDynCode* b = new CDynCode(DynCodeIdCounter++);
    mono->BuildCodeRight(a, 0);
    mono->BuildCodeRight(b, 0);
    // Building the same unit a second time must not add another pair, or its voices would be
    // summed twice.
    mono->BuildCodeRight(b, 0);
    EXPECT_EQ(mono->Count(), 2);
    EXPECT_EQ(a->m_bNotAdopted, 0);
    // The pair stores the address of the unit's first block, which lies kFirstBlockOffset into its
    // data.
    EXPECT_EQ(mono->Pairs()[1].data, DWORD(UINT_PTR(b->m_pData + kFirstBlockOffset)));
    a->NoteOn(0);
    b->NoteOn(0);
    // One voice per unit sounds all four lanes of the constant row: 1 + 2 + 3 + 4 = 10, and 20 for
    // the two units.
    EXPECT_EQ(mono->GetSampleLeft(1, 0), 20.0f);
    // An audio output asking for a closure gets none.
    CCodeClosure none;
    mono->GetPointersLeft(a, &none.code, &none.data, 0);
    EXPECT_EQ(none.code, 0u);

    // Nothing here holds the voice after its note-off, so unit a ends. The exit lets go of it
    // after the next sum, and the test must not touch or release a after that.
    a->NoteOff(0);
    EXPECT_EQ(mono->GetSampleLeft(2, 0), 20.0f) << "the ended unit goes after the sum";
    EXPECT_EQ(mono->Count(), 1);
    EXPECT_EQ(mono->m_units.GetAt(0), b);
    EXPECT_EQ(mono->GetSampleLeft(3, 0), 10.0f);
    EXPECT_TRUE(rec.Texts().empty());
    // Releasing a unit from outside must also take it out of the exit's table, or the next sum
    // would call into a unit that is gone.
    b->Release();
    EXPECT_EQ(mono->Count(), 0);
}

TEST(DynStreams, TheMonoExitRefusesAUnitWhenItsTableIsFull)
{
    MessageRecorder rec;
    DynGroup g;
    CInstEynToMono* mono = g.ToMono(g.In({1, 1, 1, 1}));
    std::vector<CDynCode*> units;
    // The inclusive bound makes one unit more than the table holds, so the last one is refused.
    for (int i = 0; i <= CInstEynToMono::kMaxPairs; ++i) {
        units.push_back(new CDynCode(DynCodeIdCounter++));
        units.back()->NoteOn(0);
        mono->BuildCodeRight(units.back(), 0);
    }
    EXPECT_EQ(mono->Count(), CInstEynToMono::kMaxPairs);
    EXPECT_TRUE(rec.Saw("CInstEynToMono::BuildCodeRight> pair table full"));
    EXPECT_EQ(units.back()->m_bNotAdopted, 1);
    // An accepted unit adds 4. The refused one has a voice on as well but must add nothing.
    EXPECT_EQ(mono->GetSampleLeft(1, 0), 4.0f * CInstEynToMono::kMaxPairs);
    // The refused unit is still the test's to release, along with those the table took.
    for (CDynCode* unit : units)
        unit->Release();
    EXPECT_EQ(mono->Count(), 0);
}
