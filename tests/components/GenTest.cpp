// The oscillators' real tick routines, run through the closure thunk on a code unit: phase
// accumulation, wrapping, offsets, per-voice latching, the sawtooth's note tables and the
// bounds of every table index.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <thread>
#include <vector>
#include "components/InstGen.h"
#include "components/tables/WaveTables.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/StreamFixtures.h"

namespace {

// The accumulator as the routine keeps it: float steps, one wrap each way per tick, the
// offset added, the index rounded to nearest and kept to 16 bits.
std::vector<int> ModelIndexes(float freq, float phase, int ticks)
{
    // One cycle spans 65536 table entries, so a frequency of 1/64 moves 1024 entries per tick and
    // a phase of 0.25 adds a fixed 16384.
    const float increment = freq * 65536.0f;
    const float offset = phase * 65536.0f;
    std::vector<int> indexes;
    float accumulator = 0.0f;
    for (int t = 0; t < ticks; ++t) {
        // The step comes before the read, so the first index already lies one increment past the
        // phase.
        accumulator = StepPhaseAccumulator(accumulator, increment);
        // The mask also folds negative positions into the table: -1024 becomes 64512.
        indexes.push_back(int(std::nearbyint(accumulator + offset)) & kWaveTableMask);
    }
    return indexes;
}

// Both helpers create the same class with two inputs; the record's key alone selects the waveform.
// In the tests input 0 is the frequency and input 1 the phase.
class GenFixture : public StreamFixture {
public:
    CInstGen* Sine() { return Add<CInstGen>(PolyRecord("GenSine", 2)); }
    CInstGen* Sawtooth() { return Add<CInstGen>(PolyRecord("GenSawtooth", 2)); }
};

constexpr float kPi = 3.14159265358979f;

// One sawtooth lane step by step as the routine computes it, with the processor's rounding:
// the accumulator wrapped once each way, the offset added, the map bin of the frequency as
// read (its magnitude, at most the last bin, NaN the last bin) and the entry of its note.
struct SawLaneModel {
    // This is the only state carried from tick to tick. A test that starts a voice must zero it
    // too, or the model and the routine drift apart.
    float accumulator = 0.0f;
    float Tick(float freq, float phase)
    {
        accumulator = StepPhaseAccumulator(accumulator, freq * 65536.0f);
        // The conversion rounds to nearest under the default mode. NaN or a value beyond the int
        // range converts to 0x80000000, whose low 16 bits are 0, so such a lane reads entry 0.
        const int index = _mm_cvtss_si32(_mm_set_ss(accumulator + phase * 65536.0f)) & kWaveTableMask;
        const float scaled = std::fabs(freq) * 1023.0f;
        // The comparison is written so that NaN fails it and takes 1023, the last bin. A frequency
        // of 0.01 scales to 10.23 and lands in bin 10.
        const int bin = _mm_cvtss_si32(_mm_set_ss(scaled < 1023.0f ? scaled : 1023.0f));
        const int note = FreqToNoteMap[bin] & 127;
        // The note tables lie one after another, so the note picks the table and the index the
        // entry within it.
        return SawNoteTables[size_t(note) * kWaveTableSize + size_t(index)];
    }
};

// Comparing bytes is stricter than == for zeros, as 0.0 and -0.0 differ, and it lets two identical
// NaN patterns match.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(Gen, SineAtAQuarterCycleStartsOneIncrementPastThePhase)
{
    GenFixture f;
    CInstGen* sine = f.Sine();
    f.Link(f.Probe(2, 0.25f), sine, 0);
    CCodeClosure closure = f.Pull(sine);
    f.StartAllVoices();
    // A frequency of 0.25 adds 16384 per tick, so the reads fall on entries 16384, 32768, 49152
    // and then 0 again, which are the peak, the middle, the trough and the start of the sine.
    const float expected[] = {1.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    for (float value : expected) {
        std::array<float, 4> lanes = f.Tick(closure);
        for (float lane : lanes)
            EXPECT_NEAR(lane, value, 1e-7f);
    }
}

TEST(Gen, SineFollowsTheAccumulatorOfItsFrequencyAndPhase)
{
    struct Case {
        const char* name;
        float freq;
        // In these tests speed 0 marks an input read once per note and speed 2 one read on each
        // tick.
        short freqSpeed;
        float phase;
        short phaseSpeed;  // -1: Phase unlinked
        double (*analytic)(int tick);  // the ideal value of tick t, or null
    };
    // The formulas use t + 1 because tick 0 has already made its first step. The two fast cases
    // have no formula and are held to the index model alone, which exercises both directions of
    // wrapping.
    const Case cases[] = {
        {"slow sine", 1.0f / 64, 2, 0.0f, -1, [](int t) { return std::sin(2 * kPi * (t + 1) / 64.0); }},
        {"phase 0.25 gives a cosine", 1.0f / 64, 2, 0.25f, 2, [](int t) { return std::cos(2 * kPi * (t + 1) / 64.0); }},
        {"per-voice phase", 1.0f / 64, 2, 0.25f, 0, [](int t) { return std::cos(2 * kPi * (t + 1) / 64.0); }},
        {"Freq 0 without offset", 0.0f, 2, 0.0f, -1, [](int) { return 0.0; }},
        {"Freq 0 reads the offset", 0.0f, 2, 0.1f, 2, [](int) { return std::sin(2 * kPi * 0.1); }},
        {"negative Freq runs backwards", -1.0f / 64, 2, 0.0f, -1, [](int t) { return -std::sin(2 * kPi * (t + 1) / 64.0); }},
        {"per-voice Freq", 1.0f / 100, 0, 0.0f, -1, [](int t) { return std::sin(2 * kPi * (t + 1) / 100.0); }},
        {"fast backwards, wrapping upward", -0.3f, 2, 0.0f, -1, nullptr},
        {"fast forwards, wrapping downward", 0.7f, 2, 0.0f, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GenFixture f;
        CInstGen* sine = f.Sine();
        f.Link(f.Probe(c.freqSpeed, c.freq), sine, 0);
        if (c.phaseSpeed >= 0)
            f.Link(f.Probe(c.phaseSpeed, c.phase), sine, 1);
        CCodeClosure closure = f.Pull(sine);
        f.StartAllVoices();
        const std::vector<int> indexes = ModelIndexes(c.freq, c.phaseSpeed >= 0 ? c.phase : 0.0f, 300);
        for (int t = 0; t < 300; ++t) {
            std::array<float, 4> lanes = f.Tick(closure);
            for (float lane : lanes) {
                // Exact equality proves the index, since the expected value is taken from the same
                // table.
                ASSERT_EQ(lane, SineTable[indexes[size_t(t)]]) << "tick " << t;
                // This second check proves the table itself. Neighbouring entries differ by at
                // most 2 pi / 65536, about 0.0001, so the tolerance allows for roughly two entries
                // of rounding and drift.
                if (c.analytic)
                    ASSERT_NEAR(lane, c.analytic(t), 2e-4) << "tick " << t;
            }
        }
        // The accumulator stays within one wrap of the table.
        for (float phase : BlockRow(closure.data, kGenAccumulatorRow)) {
            // The bounds differ: a value of exactly 65536 must have wrapped, while exactly -65536
            // may stand.
            EXPECT_LT(phase, 65536.0f);
            EXPECT_GE(phase, -65536.0f);
        }
    }
}

TEST(Gen, ANoteInOneLaneRestartsOnlyThatLane)
{
    GenFixture f;
    CInstGen* sine = f.Sine();
    f.Link(f.Probe(2, 1.0f / 32), sine, 0);
    CCodeClosure closure = f.Pull(sine);
    f.StartAllVoices();
    std::array<float, 4> first = f.Tick(closure);
    for (int t = 0; t < 4; ++t)
        f.Tick(closure);
    // Five ticks of 2048 have passed, so each lane stands at 10240.
    std::array<float, 4> before = BlockRow(closure.data, kGenAccumulatorRow);
    f.StartVoice(2);
    // The note clears the lane's accumulator at once, before the next tick runs.
    EXPECT_EQ(BlockRow(closure.data, kGenAccumulatorRow)[2], 0.0f);
    std::array<float, 4> lanes = f.Tick(closure);
    // Starting from 0 again, lane 2 steps to 2048 and repeats the value of the very first tick.
    EXPECT_EQ(lanes[2], first[2]);
    const float increment = 65536.0f / 32;
    // The other lanes carry on from 10240 to 12288 as if no note had come.
    for (int lane : {0, 1, 3})
        EXPECT_EQ(BlockRow(closure.data, kGenAccumulatorRow)[size_t(lane)], before[size_t(lane)] + increment);
}

TEST(Gen, PerVoiceFrequencyIsLatchedAtTheNextNoteOnOnly)
{
    GenFixture f;
    CInstGen* sine = f.Sine();
    CStreamProbe* freq = f.Probe(0, 0.25f);
    f.Link(freq, sine, 0);
    CCodeClosure closure = f.Pull(sine);
    f.StartVoice(0);
    EXPECT_NEAR(f.Tick(closure)[0], 1.0f, 1e-7f);
    EXPECT_EQ(freq->Calls(), 1u);
    // The probe now answers 0.5, but the block goes on with the 0.25 it latched at the note.
    freq->SetAll(0.5f);
    f.Tick(closure);
    f.Tick(closure);
    EXPECT_EQ(freq->Calls(), 1u) << "a per-voice input is read once per note-on";
    // Three ticks at the latched 0.25 make 49152; had the new value been read, the sum would be
    // larger.
    EXPECT_EQ(BlockRow(closure.data, kGenAccumulatorRow)[0], 3 * 16384.0f);
    // A note in another lane latches the new frequency for every lane.
    f.StartVoice(1);
    f.Tick(closure);
    EXPECT_EQ(freq->Calls(), 2u);
    // Lane 0 was not restarted but does take the new frequency: 49152 + 32768 is 81920, which
    // wraps to 16384.
    EXPECT_EQ(BlockRow(closure.data, kGenAccumulatorRow)[0], 3 * 16384.0f + 32768.0f - 65536.0f);
    // Lane 1 was restarted, so it holds a single step of the new frequency.
    EXPECT_EQ(BlockRow(closure.data, kGenAccumulatorRow)[1], 32768.0f);
}

TEST(Gen, PerSampleInputsAreCalledOnceAPerTickAndCachedPerStamp)
{
    GenFixture f;
    CInstGen* sine = f.Sine();
    CStreamProbe* freq = f.Probe(2, 0.01f);
    CStreamProbe* phase = f.Probe(2, 0.0f);
    f.Link(freq, sine, 0);
    f.Link(phase, sine, 1);
    CCodeClosure closure = f.Pull(sine);
    f.StartVoice(0);
    f.Tick(closure);  // the note-on tick reads both for the latch, and again for the tick
    EXPECT_EQ(freq->Calls(), 2u);
    EXPECT_EQ(phase->Calls(), 2u);
    const DWORD stamp = f.NextStamp();
    std::array<float, 4> once = RunClosure(&closure, stamp);
    // The same stamp is used twice, so the second run must answer from the stored row without
    // stepping the phase or calling an input; the call counts below rise by one, not two.
    std::array<float, 4> again = RunClosure(&closure, stamp);
    EXPECT_EQ(once, again);
    EXPECT_EQ(freq->Calls(), 3u);
    EXPECT_EQ(phase->Calls(), 3u);
    EXPECT_EQ(freq->LastStamp(), stamp) << "inputs get the tick's stamp";
}

TEST(Gen, SawtoothAt441HzPlaysTheTableOfNote69)
{
    GenFixture f;
    // The sawtooth has to exist before the note tables are read, because creating the first one
    // fills them.
    CInstGen* saw = f.Sawtooth();
    ASSERT_TRUE(NoteSawTablesBuilt()) << "the first sawtooth with a synth and a record builds them";
    f.Link(f.Probe(2, 0.01f), saw, 0);
    CCodeClosure closure = f.Pull(saw);
    f.StartAllVoices();
    const std::vector<int> indexes = ModelIndexes(0.01f, 0.0f, 200);
    for (int t = 0; t < 200; ++t) {
        std::array<float, 4> lanes = f.Tick(closure);
        for (float lane : lanes)
            ASSERT_EQ(lane, SawNoteTables[69 * kWaveTableSize + indexes[size_t(t)]]) << "tick " << t;
    }
    // At 44100 samples per second 0.01 is 441 Hz. Scaled by 1023 it gives 10.23, hence bin 10.
    EXPECT_EQ(FreqToNoteMap[10], 69);
    EXPECT_EQ(BlockInts(closure.data, kGenNoteRow), (std::array<int, 4>{69, 69, 69, 69}));
    // The table of note 69 holds 50 harmonics: its 50th is there, its 51st is not.
    auto harmonic = [](int k) {
        double sum = 0.0;
        // Summing the table against a sine of k cycles over its full length isolates the k-th
        // harmonic; the factor 2 / size turns the sum into an amplitude.
        for (int j = 0; j < kWaveTableSize; ++j)
            sum += SawNoteTables[69 * kWaveTableSize + j] * std::sin(2.0 * 3.141592653589793 * k * j / kWaveTableSize);
        return sum * 2.0 / kWaveTableSize;
    };
    EXPECT_GT(harmonic(50), 1e-4);
    // Note 69 is 440 Hz: 50 harmonics reach 22000 Hz, below half of 44100, while the 51st would be
    // at 22440 Hz and fold back.
    EXPECT_NEAR(harmonic(51), 0.0, 1e-6);
}

TEST(Gen, EachSawtoothLaneTakesTheTableOfItsOwnFrequency)
{
    GenFixture f;
    CInstGen* saw = f.Sawtooth();
    CStreamProbe* freq = f.Probe(2, 0.0f);
    // Scaled by 1023 and rounded, the four frequencies fall into bins 10, 1, 102 and 256; the last
    // comes from 255.75. One row thus makes the lanes use different tables in the same tick.
    freq->SetRow({0.01f, 0.001f, 0.1f, 0.25f});
    f.Link(freq, saw, 0);
    CCodeClosure closure = f.Pull(saw);
    f.StartAllVoices();
    std::array<float, 4> lanes{};
    for (int t = 0; t < 10; ++t)
        lanes = f.Tick(closure);
    const std::array<int, 4> notes = BlockInts(closure.data, kGenNoteRow);
    EXPECT_EQ(notes[0], FreqToNoteMap[10]);
    EXPECT_EQ(notes[1], FreqToNoteMap[1]);
    EXPECT_EQ(notes[2], FreqToNoteMap[102]);
    EXPECT_EQ(notes[3], 125) << "bin 256";
    EXPECT_EQ(lanes[3], 0.0f) << "a sawtooth above about 10.5 kHz is silent";
}

TEST(Gen, SawtoothMatchesItsModelBitForBitOverALongRenderOfChangingFrequencies)
{
    GenFixture f;
    CInstGen* saw = f.Sawtooth();
    CStreamProbe* freq = f.Probe(2, 0.0f);
    CStreamProbe* phase = f.Probe(2, 0.0f);
    f.Link(freq, saw, 0);
    f.Link(phase, saw, 1);
    CCodeClosure closure = f.Pull(saw);
    // There is one model per lane, since lanes restart at different times and must not share a
    // phase.
    SawLaneModel model[4];
    const int ticks = 200000;
    // The fixed seed gives the same sequence in each run, so a reported tick can be reproduced.
    DWORD random = 12345;
    int mismatches = 0;
    for (int t = 0; t < ticks; ++t) {
        const float x = float(t) / ticks;
        random = random * 1664525u + 1013904223u;
        // The top 24 bits give a number from 0 up to but not including 1, which is then spread
        // over -0.6 to 0.6.
        const float jump = (float(random >> 8) / 16777216.0f - 0.5f) * 1.2f;
        // A slow rise through most bins, a fall of a negative frequency, a new bin almost
        // every tick with now and then a value past the map, and a lane held at bin 0 (the
        // map's note 58, not note 0) for its first half.
        const float special = (t % 997 == 0) ? 2.0f : (t % 1999 == 0) ? NAN : jump;
        // Lane 3 jumps from 0 to 0.01 at tick 100000, so it must leave bin 0 and end on bin 10,
        // which the check after the loop relies on.
        const std::array<float, 4> freqs = {0.3f * x, -0.2f * (1.0f - x), special, t < ticks / 2 ? 0.0f : 0.01f};
        const std::array<float, 4> phases = {0.0f, 0.25f * x, 0.1f, 0.3f};
        // Both rows must be set before the tick, since the routine reads them while it runs.
        freq->SetRow(freqs);
        phase->SetRow(phases);
        // The unit ticks some time before its first note; later notes restart single lanes.
        if (t == 100) {
            f.StartAllVoices();
            for (SawLaneModel& lane : model)
                lane.accumulator = 0.0f;
        }
        // The restarts go round the lanes: lane 1 at tick 5000, lane 2 at 10000, lane 3 at 15000,
        // lane 0 at 20000. Routine and model are reset together.
        if (t > 100 && t % 5000 == 0) {
            const short lane = short((t / 5000) % 4);
            f.StartVoice(lane);
            model[lane].accumulator = 0.0f;
        }
        const std::array<float, 4> lanes = f.Tick(closure);
        for (int lane = 0; lane < 4; ++lane) {
            // The model is stepped for each lane on each tick, before the comparison, so one
            // mismatch does not shift the expectations that follow.
            const float expected = model[lane].Tick(freqs[size_t(lane)], phases[size_t(lane)]);
            // Each mismatch is counted but only the first five are printed, as a broken routine
            // could otherwise report up to 800000 lines.
            if (!SameBits(lanes[size_t(lane)], expected) && ++mismatches <= 5)
                ADD_FAILURE() << "tick " << t << " lane " << lane << ": " << lanes[size_t(lane)] << " against "
                              << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(BlockInts(closure.data, kGenNoteRow)[3], FreqToNoteMap[10]);
}

TEST(Gen, ASawtoothThatTicksBeforeAnyNoteReadsTheNoteOfItsBin)
{
    // Frequency 0 is bin 0, whose note is 58: the zeroed note row of a new unit must not
    // pass for it. The phase offset moves the index off entry 0, which every table has 0.
    GenFixture f;
    CInstGen* saw = f.Sawtooth();
    f.Link(f.Probe(2, 0.0f), saw, 0);
    f.Link(f.Probe(2, 0.3f), saw, 1);
    // No voice is started in this test, so the block is ticked just as the build left it.
    CCodeClosure closure = f.Pull(saw);
    // 0.3 of a cycle is 19660.8 entries, rounded to 19661.
    const int index = _mm_cvtss_si32(_mm_set_ss(0.3f * 65536.0f)) & kWaveTableMask;
    const float expected = SawNoteTables[58 * kWaveTableSize + index];
    // This guards the test itself: if tables 58 and 0 agreed at this entry, a routine stuck on
    // note 0 would pass unnoticed.
    ASSERT_NE(expected, SawNoteTables[index]);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(f.Tick(closure), (std::array<float, 4>{expected, expected, expected, expected}));
    EXPECT_EQ(BlockInts(closure.data, kGenNoteRow), (std::array<int, 4>{58, 58, 58, 58}));
}

TEST(Gen, FrequenciesOutsideTheMapKeepEveryIndexInsideItsTable)
{
    struct Case {
        const char* name;
        float freq;
        int note;
    };
    // Magnitude and cap decide the note: -0.01 gives bin 10 as 0.01 does, while 2.0 scales to 2046
    // and is held at bin 1023, whose note is 127. Infinity and NaN end on that last bin as well.
    const Case cases[] = {
        {"negative: the table of its magnitude", -0.01f, 69},
        {"a bin above the map", 2.0f, 127},
        {"huge", 1e30f, 127},
        {"minus infinity", -INFINITY, 127},
        {"NaN", NAN, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GenFixture f;
        CInstGen* saw = f.Sawtooth();
        f.Link(f.Probe(2, c.freq), saw, 0);
        CCodeClosure closure = f.Pull(saw);
        f.StartAllVoices();
        for (int t = 0; t < 100; ++t) {
            std::array<float, 4> lanes = f.Tick(closure);
            for (float lane : lanes)
                ASSERT_TRUE(std::isfinite(lane) && std::fabs(lane) <= 1.0f) << "tick " << t;
        }
        // The range check above could be met by a stray read that happens to be small, so the
        // stored notes are compared too.
        EXPECT_EQ(BlockInts(closure.data, kGenNoteRow), (std::array<int, 4>{c.note, c.note, c.note, c.note}));
    }
}

TEST(Gen, UnlinkedFrequencyHoldsThePhaseAndTheSineSaysZero)
{
    GenFixture f;
    CInstGen* sine = f.Sine();
    CCodeClosure closure = f.Pull(sine);
    // An unlinked input is marked by speed -1 and a zero closure word, which tell the routine that
    // there is nothing to call.
    EXPECT_EQ(BlockWord(closure.data, kGenFreqSpeed), DWORD(-1));
    EXPECT_EQ(BlockWord(closure.data, kGenFreqClosure), 0u);
    f.StartAllVoices();
    // Without a frequency the accumulator stays at 0, so each tick reads entry 0 of the sine.
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(f.Tick(closure), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST(Gen, PerSampleInputWithoutCodeIsNeverCalled)
{
    GenFixture f;
    CInstGen* sine = f.Sine();
    CStreamProbe* freq = f.Probe(2, 0.25f);
    freq->m_bHandsOutCode = false;
    CStreamProbe* phase = f.Probe(2, 0.25f);
    phase->m_bHandsOutCode = false;
    f.Link(freq, sine, 0);
    f.Link(phase, sine, 1);
    CCodeClosure closure = f.Pull(sine);
    f.StartAllVoices();
    // Several ticks are needed: with both inputs at 0.25 the first read would fall on the half
    // cycle, where the sine is about 0 anyway, and only the second would give -1.
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(f.Tick(closure), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(freq->Calls(), 0u);
    EXPECT_EQ(phase->Calls(), 0u);
}

TEST(Gen, PhaseWithoutASourceIsNotAskedForCode)
{
    GenFixture f;
    CInstGen* sine = f.Sine();
    CRecordingInst* phase = f.Add<CRecordingInst>(f.PolyRecord("Recorder", 0));
    phase->m_sourceAnswer = nullptr;
    phase->m_speedAnswer = 2;
    // The answer is not zero, so a request for code would leave a trace in the block. It is no
    // callable address, which is why the unit is built here but not ticked.
    phase->m_codeAnswer = 0x1234;
    f.Link(phase, sine, 1);
    CCodeClosure closure = f.Pull(sine);
    EXPECT_EQ(BlockWord(closure.data, kGenPhaseClosure), 0u);
    for (const std::string& call : phase->m_calls)
        EXPECT_EQ(call.find("GetPointersLeft"), std::string::npos) << call;
}

TEST(Gen, BuildsOneBlockPerUnitAndRegistersItsLaneRecords)
{
    GenFixture f;
    CInstGen* sine = f.Sine();
    f.Link(f.Probe(2, 0.25f), sine, 0);
    // The fill level is taken first, so that the checks measure only what this generator adds.
    const int before = f.Unit()->codeSize;
    CCodeClosure closure = f.Pull(sine);
    // Code and data addresses travel as 32-bit words, hence the casts.
    EXPECT_EQ(closure.code, DWORD(reinterpret_cast<UINT_PTR>(&GenSineTick)));
    EXPECT_EQ(closure.data, DWORD(reinterpret_cast<UINT_PTR>(f.Unit()->m_pData + before)));
    EXPECT_EQ(f.Unit()->codeSize, before + kGenBlockBytes);
    // Aligned SSE loads and stores of the block's rows need a 16-byte boundary.
    EXPECT_EQ(closure.data % 16, 0u);
    CCodeClosure again = f.Pull(sine);
    EXPECT_EQ(again.data, closure.data);
    // The second pull must leave the unit as it was, with no second block and no second set of
    // trigger and lane records.
    EXPECT_EQ(f.Unit()->codeSize, before + kGenBlockBytes);
    EXPECT_EQ(f.Unit()->m_triggers.GetSize(), 1);
    EXPECT_EQ(f.Unit()->m_laneVariables.GetSize(), 2);
    // Stamp -1 (the synth's first tick) answers the output row as built.
    EXPECT_EQ(RunClosure(&closure, 0xFFFFFFFF), (std::array<float, 4>{0, 0, 0, 0}));

    CDynCode* second = f.NewUnit();
    CCodeClosure other = f.Pull(sine);
    // A new unit makes the generator build again, and its first block lands at the start of that
    // unit's usable data.
    EXPECT_EQ(other.data, DWORD(reinterpret_cast<UINT_PTR>(second->m_pData + kFirstBlockOffset)));
}

TEST(Gen, SawtoothRecordPicksTheSawtoothRoutineAndTables)
{
    GenFixture f;
    CInstGen* saw = f.Sawtooth();
    CCodeClosure closure = f.Pull(saw);
    EXPECT_EQ(closure.code, DWORD(reinterpret_cast<UINT_PTR>(&GenSawtoothTick)));
    // The block carries the addresses of the tables, and the routine finds the waveform through
    // them.
    EXPECT_EQ(BlockWord(closure.data, kGenTableBase), DWORD(reinterpret_cast<UINT_PTR>(SawNoteTables)));
    EXPECT_EQ(BlockWord(closure.data, kGenMapPointer), DWORD(reinterpret_cast<UINT_PTR>(FreqToNoteMap)));
    // In the model above, 1023 is both the scale applied to the frequency and the last bin; each
    // lane has its own copy.
    EXPECT_EQ(BlockRow(closure.data, kGenBinsRow), (std::array<float, 4>{1023, 1023, 1023, 1023}));
    EXPECT_EQ(saw->GetSpeedLeft(0, 0), 2);
}

TEST(Gen, AUnitTravelsDownstreamOnce)
{
    GenFixture f;
    CInstGen* sine = f.Sine();
    CRecordingInst* consumer = f.Add<CRecordingInst>(f.PolyRecord("Recorder", 1));
    f.Link(sine, consumer, 0);
    sine->BuildCodeRight(f.Unit(), 0);
    // The second call differs only in its last argument, so the unit alone decides whether it is
    // passed on.
    sine->BuildCodeRight(f.Unit(), 1);
    EXPECT_EQ(consumer->m_calls.size(), 1u);
    f.NewUnit();
    // A different unit is passed on again, so the memory covers the last unit and does not block
    // later ones.
    sine->BuildCodeRight(f.Unit(), 0);
    EXPECT_EQ(consumer->m_calls.size(), 2u);
}

TEST(Gen, ABlockThatWouldPassTheDataAreaIsRefused)
{
    GenFixture f;
    CInstGen* sine = f.Sine();
    // This leaves 16 bytes less than one block needs, the smallest shortage that keeps the fill
    // level on a 16-byte boundary.
    f.Unit()->codeSize = kUnitDataBytes - kGenBlockBytes + 16;
    // The recorder has to be in place before the pull, as the refusal is reported during it.
    MessageRecorder rec;
    CCodeClosure closure = f.Pull(sine);
    EXPECT_EQ(closure.code, 0u);
    EXPECT_EQ(closure.data, 0u);
    EXPECT_FALSE(rec.Texts().empty());
    // A refused build must not move the fill level, or the unit would lose room to a block that
    // does not exist.
    EXPECT_EQ(f.Unit()->codeSize, kUnitDataBytes - kGenBlockBytes + 16);
}

TEST(Gen, WithoutSseTheSingleVoiceVariantsPlayLaneZero)
{
    struct Case {
        const char* name;
        const char* key;
        short freqSpeed;
        float freq;
        bool phase;
        // The expected routine depends on three things: the waveform, whether the frequency is
        // constant, and whether a phase is linked.
        void (*routine)();
    };
    const Case cases[] = {
        {"sine", "GenSine", 2, 0.25f, false, &GenX87SineTick},
        {"sine with a constant frequency", "GenSine", 0, 0.25f, false, &GenX87SineConstTick},
        {"sine with a phase", "GenSine", 2, 0.25f, true, &GenX87SinePhaseTick},
        {"sine, constant, phase", "GenSine", 0, 0.25f, true, &GenX87SinePhaseConstTick},
        {"a called frequency counts by its magnitude", "GenSine", 2, -0.25f, false, &GenX87SineTick},
        {"a constant one keeps its sign", "GenSine", 0, -0.25f, false, &GenX87SineConstTick},
        {"sawtooth", "GenSawtooth", 2, 0.01f, false, &GenX87SawTick},
        {"sawtooth, constant", "GenSawtooth", 0, 0.01f, false, &GenX87SawConstTick},
        {"sawtooth with a phase", "GenSawtooth", 2, 0.01f, true, &GenX87SawPhaseTick},
        {"sawtooth, constant, phase", "GenSawtooth", 0, -0.01f, true, &GenX87SawPhaseConstTick},
        {"sawtooth far above the map", "GenSawtooth", 2, 3.5f, false, &GenX87SawTick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GenFixture f;
        f.Builder().Synth().m_bUseSse = 0;
        CInstGen* gen = f.Add<CInstGen>(f.PolyRecord(c.key, 2));
        CStreamProbe* freq = f.Probe(c.freqSpeed, c.freq);
        freq->m_bX87 = true;
        freq->m_value = c.freq;
        f.Link(freq, gen, 0);
        const float phase = 0.125f;
        if (c.phase) {
            CStreamProbe* p = f.Probe(2, phase);
            p->m_bX87 = true;
            f.Link(p, gen, 1);
        }
        const int fill = f.Unit()->codeSize;
        CCodeClosure closure = f.Pull(gen);
        EXPECT_EQ(closure.code, DWORD(reinterpret_cast<UINT_PTR>(c.routine)));
        EXPECT_EQ(f.Unit()->codeSize, fill + kGenX87BlockBytes);
        const bool saw = std::string(c.key) == "GenSawtooth";
        // For -0.25 the called frequency steps forward by 16384, while the constant one steps back
        // by the same amount.
        const float increment = (c.freqSpeed == 0 ? c.freq : std::fabs(c.freq)) * 65536.0f;
        float accumulator = 0.0f;
        for (DWORD t = 0; t < 200; ++t) {
            accumulator += increment;
            // At most three wraps are made per tick. At 3.5 a tick adds 229376 and the wraps take
            // back 196608, so the accumulator climbs by 32768 each time and only the mask keeps
            // the index in the table.
            for (int k = 0; k < 3 && accumulator >= 65536.0f; ++k)
                accumulator -= 65536.0f;
            for (int k = 0; k < 3 && accumulator < -65536.0f; ++k)
                accumulator += 65536.0f;
            const int index = int(std::nearbyint(accumulator + (c.phase ? phase * 65536.0f : 0.0f))) & kWaveTableMask;
            int note = 0;
            if (saw) {
                const int bin = int(std::nearbyint(std::fabs(c.freq) * 1023.0f));
                // 3.5 scales far past the map and is held at bin 1023.
                note = FreqToNoteMap[bin > 1023 ? 1023 : bin];
            }
            const float expected = saw ? SawNoteTables[note * kWaveTableSize + index] : SineTable[index];
            ASSERT_EQ(CallClosureX87(&closure, t), expected) << "tick " << t;
        }
        // Repeating the last stamp must return the stored output; a further step would move the
        // phase.
        EXPECT_EQ(CallClosureX87(&closure, 199), BlockRow(closure.data, kGenX87Output)[0]) << "cached for the stamp";
        if (saw)
            EXPECT_EQ(BlockInts(closure.data, kGenX87Note)[0], c.freq > 1.0f ? 127 : 69);
    }
}

TEST(Gen, SingleVoiceVariantReportsInputsWithoutCode)
{
    GenFixture f;
    f.Builder().Synth().m_bUseSse = 0;
    CInstGen* sine = f.Sine();
    CStreamProbe* phase = f.Probe(2, 0.5f);
    phase->m_bX87 = true;
    phase->m_bHandsOutCode = false;
    f.Link(phase, sine, 1);
    MessageRecorder rec;
    CCodeClosure closure = f.Pull(sine);
    // Both inputs are reported, frequency first, though one is not linked at all and the other is
    // linked but hands out no code.
    EXPECT_EQ(rec.Texts(), (std::vector<std::string>{"CInstGen::InitCode> pInputFreqFunc==NULL",
                                                     "CInstGen::InitCode> pInputPhaseFunc==NULL"}));
    // Neither input is called: the phase stays, the sine says zero.
    for (DWORD t = 0; t < 3; ++t)
        EXPECT_EQ(CallClosureX87(&closure, t), 0.0f);
    EXPECT_EQ(phase->Calls(), 0u);
}

TEST(Gen, LaterSawtoothsDoNotRebuildTheNoteTablesEvenTwoAtOnce)
{
    GenFixture f;
    f.Sawtooth();
    ASSERT_TRUE(NoteSawTablesBuilt());
    // The entry serves as a marker: a rebuild would overwrite the 123 written below with the
    // computed value.
    float* entry = SawNoteTables + size_t(69) * kWaveTableSize + 1000;
    const float kept = *entry;
    *entry = 123.0f;
    // Each thread gets its own schematic, and the records are made before the threads start, so
    // the two constructors run side by side on separate objects.
    SchematicBuilder a, b;
    CSymbol* recordA = a.Record("GenSawtooth", {"polyBipolarInput", "polyBipolarInput"}, {"polyBipolarOutput"});
    CSymbol* recordB = b.Record("GenSawtooth", {"polyBipolarInput", "polyBipolarInput"}, {"polyBipolarOutput"});
    std::thread first([&] { a.Add<CInstGen>(a.Root(), recordA); });
    std::thread second([&] { b.Add<CInstGen>(b.Root(), recordB); });
    // Both threads must have finished before the marker is read, or a late rebuild could go
    // unseen.
    first.join();
    second.join();
    // This check does not end the test when it fails, so the original entry is put back for later
    // tests that read the shared tables.
    EXPECT_EQ(*entry, 123.0f);
    *entry = kept;
}
