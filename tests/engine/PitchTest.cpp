// Note frequencies and the pitch functions of the oscillator tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "engine/Pitch.h"

TEST(Pitch, NoteFrequencyTableCheckpoints)
{
    EXPECT_EQ(NoteFrequencyTable[69], 440.0);
    EXPECT_NEAR(NoteFrequencyTable[57], 220.0, 1e-12);
    EXPECT_NEAR(NoteFrequencyTable[0], 8.1758, 1e-4);
    EXPECT_NEAR(NoteFrequencyTable[62], 293.66, 1e-2);
    EXPECT_NEAR(NoteFrequencyTable[127], 12543.85, 1e-2);
    for (int i = 1; i < kNoteCount; ++i)
        ASSERT_NEAR(NoteFrequencyTable[i] / NoteFrequencyTable[i - 1], std::pow(2.0, 1.0 / 12.0), 1e-12) << i;
}

TEST(Pitch, TableIsBuiltByStepsFromEntry69)
{
    const double r = std::pow(2.0, 1.0 / 12.0);
    double up = 440.0;
    for (int i = 70; i < kNoteCount; ++i) {
        up *= r;
        ASSERT_EQ(NoteFrequencyTable[i], up) << i;
    }
    double down = 440.0;
    for (int i = 68; i >= 0; --i) {
        down *= 1.0 / r;
        ASSERT_EQ(NoteFrequencyTable[i], down) << i;
    }
}

TEST(Pitch, FrequencyToNoteSpotValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float hz; int note; };
    const Case cases[] = {
        {440.0f, 68},   // the float 1/220 lies just below the true value: octaves fall one short
        {220.0f, 57},
        {880.0f, 80},
        {110.0f, 45},   // below 220 Hz: the note at or above
        {261.63f, 60},
        {300.0f, 62},
        {43.108505f, 29},
        {0.0f, 57},     // no logarithm: the note of 220 Hz
        {-0.0f, 57},
        {-440.0f, 57},
        {nan, 57},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrequencyToNote(c.hz), c.note) << c.hz;
    // Out-of-range input stays defined and far outside the note range either way.
    EXPECT_GT(FrequencyToNote(inf), 1000);
    EXPECT_LT(FrequencyToNote(std::numeric_limits<float>::denorm_min()), -1000);
}

TEST(Pitch, NoteToFrequencySpotValues)
{
    EXPECT_EQ(NoteToFrequency(57), 220.0);
    EXPECT_NEAR(NoteToFrequency(69), 440.0, 1e-4);
    EXPECT_EQ(float(NoteToFrequency(69)), 440.0f);
    EXPECT_NEAR(NoteToFrequency(0), 8.18, 1e-2);
    EXPECT_NEAR(NoteToFrequency(100), 2637.02, 1e-1);
    EXPECT_NEAR(NoteToFrequency(127), 12543.85, 1e-1);
    // The float 1/12 is a little above the true value.
    EXPECT_GT(NoteToFrequency(81), 880.0);
}

TEST(Pitch, HarmonicCountSpotValuesAndGuards)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float hz; int count; };
    const Case cases[] = {
        {440.0f, 50}, {220.0f, 100}, {22050.0f, 1}, {22051.0f, 0}, {11025.0f, 2}, {1.0f, 22050},
        {0.0f, 0}, {-1.0f, 0}, {nan, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HarmonicCount(c.hz), c.count) << c.hz;
    EXPECT_EQ(HarmonicCount(std::numeric_limits<float>::denorm_min()), 16777216);
}
