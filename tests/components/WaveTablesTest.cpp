// The oscillator wavetables: the start-up tables and their checkpoints, and the
// band-limited sawtooth note tables built on demand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include "components/tables/WaveTables.h"
#include "engine/Pitch.h"
#include "frontpanel/EditControlIds.h"

namespace {
const double kTwoPi = 2.0 * 3.14159265358979323846;

// The partial tables lie back to back, so table t starts at entry t * 65536. Table t holds the
// harmonics 1 to 2^t - 1: none for t = 0, seven for t = 3.
const float* Partial(int t) { return SawPartialTables + size_t(t) * kWaveTableSize; }
const float* Note(int n) { return SawNoteTables + size_t(n) * kWaveTableSize; }

// Sum of sin(2 pi k j / N) / k for k = 1..K, in double.
double SawSum(int harmonics, int j)
{
    // The sum calls std::sin directly instead of reading SineTable, so an error in that table
    // cannot cancel out of the comparisons that use this reference.
    double sum = 0.0;
    for (int k = 1; k <= harmonics; ++k)
        sum += std::sin(kTwoPi * double(k) * j / kWaveTableSize) / k;
    return sum;
}

// Sum of 1/k for k = 1..harmonics, the total amplitude of such a sawtooth; for 3 harmonics it is 1
// + 1/2 + 1/3 = 1.8333.
double HarmonicSum(int harmonics)
{
    double sum = 0.0;
    for (int k = 1; k <= harmonics; ++k)
        sum += 1.0 / k;
    return sum;
}

// Entries at or near the quarter, half and end of the 65536-entry cycle, with a few irregular ones
// between them.
const int kProbes[] = {1, 77, 1000, 16384, 20000, 32767, 40000, 65535};
}

TEST(WaveTables, FreqToNoteMapCheckpoints)
{
    struct Case { int first, last, note; };
    const Case cases[] = {
        {0, 0, 58}, {1, 1, 30}, {2, 2, 42}, {3, 3, 49}, {5, 5, 58}, {10, 10, 69}, {20, 20, 81},
        {100, 100, 109}, {245, 259, 125}, {260, 274, 126}, {275, 1023, 127},
    };
    for (const Case& c : cases)
        for (int bin = c.first; bin <= c.last; ++bin)
            EXPECT_EQ(FreqToNoteMap[bin], c.note) << bin;
    EXPECT_EQ(FreqToNoteMap[244], 124);
    // Bin 0 holds 58, above the 30 of bin 1, so the first pair compared is bins 1 and 2. Equal
    // neighbours are allowed, since several high bins share a note.
    for (int bin = 2; bin < kFreqToNoteBins; ++bin)
        ASSERT_GE(FreqToNoteMap[bin], FreqToNoteMap[bin - 1]) << bin; // rising from bin 1 on
}

TEST(WaveTables, SineTableHoldsOneCycle)
{
    EXPECT_EQ(SineTable[0], 0.0f);
    EXPECT_EQ(SineTable[16384], 1.0f);
    EXPECT_EQ(SineTable[49152], -1.0f);
    // The double nearest to pi is not pi itself, so the sine at half a cycle is a tiny non-zero
    // value and needs a tolerance.
    EXPECT_NEAR(SineTable[32768], 0.0f, 1e-7);
    for (int j : kProbes)
        EXPECT_EQ(SineTable[j], float(std::sin(double(j) * kTwoPi * (1.0 / kWaveTableSize)))) << j;
}

TEST(WaveTables, PartialSumsAndTableZero)
{
    EXPECT_EQ(SawPartialSums[0], 0.0f);
    for (int j = 0; j < kWaveTableSize; ++j)
        ASSERT_EQ(Partial(0)[j], 0.0f) << j;
    for (int t = 1; t < kSawPartialTableCount; ++t)
        EXPECT_EQ(SawPartialSums[t], float(HarmonicSum((1 << t) - 1))) << t;
}

// Each table is the sum of its harmonics accumulated one by one from zero, every entry
// stored as a float after each addition: the reference below does exactly that.
TEST(WaveTables, PartialTablesMatchTheirStepByStepSums)
{
    std::vector<float> table(kWaveTableSize);
    for (int t = 1; t < kSawPartialTableCount; ++t) {
        SCOPED_TRACE(t);
        std::fill(table.begin(), table.end(), 0.0f);
        for (int k = 1; k <= (1 << t) - 1; ++k) {
            double a = 1.0 / k;
            // The order of harmonics and the rounding to float after each addition both affect the
            // last bits, and the memcmp below accepts no difference. The index wraps because
            // harmonic k runs through the sine cycle k times.
            for (int j = 0; j < kWaveTableSize; ++j)
                table[j] = float(double(table[j]) + a * double(SineTable[(j * k) % kWaveTableSize]));
        }
        ASSERT_EQ(std::memcmp(table.data(), Partial(t), sizeof(float) * kWaveTableSize), 0);
        // The reference above shares SineTable with the tables under test; this looser check
        // against std::sin is independent of it and allows for the accumulated float rounding.
        for (int j : kProbes)
            EXPECT_NEAR(Partial(t)[j], SawSum((1 << t) - 1, j), 2e-4) << j;
    }
}

TEST(WaveTables, InitEmptiesTheEditControlIdTable)
{
    {
        // The inner block releases the lock before the queries below, since std::mutex must not be
        // locked twice by one thread.
        std::lock_guard<std::mutex> guard(EditControlIdLock);
        EditControlIdTable[0] = 1;
        EditControlIdTable[kEditControlIdCount - 1] = 1;
    }
    EXPECT_TRUE(IsEditControlIdTaken(kFirstEditControlId));
    EXPECT_TRUE(IsEditControlIdTaken(kFirstEditControlId + kEditControlIdCount - 1));
    InitWaveTables();
    EXPECT_FALSE(IsEditControlIdTaken(kFirstEditControlId));
    EXPECT_FALSE(IsEditControlIdTaken(kFirstEditControlId + kEditControlIdCount - 1));
    // IDs just outside either end of the range count as not taken.
    EXPECT_FALSE(IsEditControlIdTaken(kFirstEditControlId - 1));
    EXPECT_FALSE(IsEditControlIdTaken(kFirstEditControlId + kEditControlIdCount));
}

TEST(WaveTables, HarmonicCountsOfTheNotes)
{
    struct Case { int first, last, harmonics; };
    const Case cases[] = {
        {0, 0, 2696}, {28, 28, 535}, {29, 29, 505}, {57, 57, 100}, {69, 69, 50}, {100, 100, 8},
        {112, 112, 4}, {113, 113, 3}, {118, 124, 2}, {125, 127, 1},
    };
    // Twelve notes up halve the count: note 57 has 100 harmonics, note 69 has 50.
    for (const Case& c : cases)
        for (int n = c.first; n <= c.last; ++n)
            EXPECT_EQ(HarmonicCount(float(NoteToFrequency(n))), c.harmonics) << n;
}

TEST(WaveTables, CosineTableHoldsOneCycle)
{
    BuildCosineTable();
    EXPECT_EQ(CosineTable[0], 1.0f);
    EXPECT_EQ(CosineTable[32768], -1.0f);
    EXPECT_NEAR(CosineTable[16384], 0.0f, 1e-7);
    for (int j : kProbes)
        EXPECT_EQ(CosineTable[j], float(std::cos(double(j) * kTwoPi * (1.0 / kWaveTableSize)))) << j;
}

// The note tables are built once, by the first sawtooth oscillator; here the test builds them.
class NoteSawTables : public testing::Test {
protected:
    // Runs once before the first test of this suite. The tests then share the same global tables,
    // so one that changes an entry must put it back.
    static void SetUpTestSuite() { BuildNoteSawTablesOnce(); }
};

TEST_F(NoteSawTables, EntryZeroOfEveryNoteIsZeroAndTheTopNotesAreSilent)
{
    for (int n = 0; n < kSawNoteTableCount; ++n)
        EXPECT_EQ(Note(n)[0], 0.0f) << n;
    // These are the notes for which HarmonicCount gives 1; their tables hold silence, not a single
    // sine.
    for (int n = 125; n < kSawNoteTableCount; ++n)
        for (int j = 0; j < kWaveTableSize; ++j)
            ASSERT_EQ(Note(n)[j], 0.0f) << n << " " << j;
}

TEST_F(NoteSawTables, LowNotesStopAt511Harmonics)
{
    // HarmonicCount gives 535 or more up to note 28, so the limit of 511 makes these tables
    // identical. Note 29, with 505, is the first one below the limit.
    for (int n = 1; n <= 28; ++n)
        ASSERT_EQ(std::memcmp(Note(0), Note(n), sizeof(float) * kWaveTableSize), 0) << n;
    EXPECT_NE(std::memcmp(Note(28), Note(29), sizeof(float) * kWaveTableSize), 0);
}

// Each note holds harmonics 1..K at 1/k, scaled so that the amplitudes sum to 1.
TEST_F(NoteSawTables, NotesHoldTheirBandLimitedSawtooth)
{
    struct Case { int note, harmonics; };
    const Case cases[] = {{0, 511}, {29, 505}, {57, 100}, {69, 50}, {100, 8}, {112, 4}, {113, 3}, {120, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // For note 113, with 3 harmonics, the scale is 1 / 1.8333 = 0.5455.
        double scale = 1.0 / HarmonicSum(c.harmonics);
        for (int j : kProbes)
            EXPECT_NEAR(Note(c.note)[j], SawSum(c.harmonics, j) * scale, 3e-5) << j;
    }
    // Falling over the cycle: positive just after the start, negative just before the end.
    EXPECT_GT(Note(69)[100], 0.0f);
    // Entry 65436 is 100 before the end of the cycle, the mirror image of entry 100 above.
    EXPECT_LT(Note(69)[65436], 0.0f);
}

TEST_F(NoteSawTables, ASecondRequestDoesNotRebuild)
{
    EXPECT_TRUE(NoteSawTablesBuilt());
    // The marker written here, 123, lies far outside the range of a table whose amplitudes sum to
    // 1, so a rebuild would replace it and the test would notice.
    float* entry = SawNoteTables + size_t(69) * kWaveTableSize + 1000;
    float kept = *entry;
    *entry = 123.0f;
    BuildNoteSawTablesOnce();
    EXPECT_EQ(*entry, 123.0f);
    *entry = kept;
}
