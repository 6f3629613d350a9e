#include "engine/Pitch.h"

#include <algorithm>
#include <cmath>
#include "engine/Truncate.h"

double NoteFrequencyTable[kNoteCount];

namespace {
constexpr int kNoteOf220Hz = 57;
// The single-precision constants are part of the results: 1/220 as a float lies just
// below the true value, so an exact octave above 220 Hz lands one note short.
constexpr float kOneOver220 = 1.0f / 220.0f;
constexpr float kOneTwelfth = 1.0f / 12.0f;
constexpr double kNyquist = 22050.0;

// Truncation toward zero, held within +-2^24: the limit keeps the callers' sums away from
// overflow (no real frequency comes near it).
constexpr double kTruncLimit = 16777216.0;
int TruncWithinLimit(double value)
{
    return TruncToInt(std::min(std::max(value, -kTruncLimit), kTruncLimit));
}
}  // namespace

void BuildNoteFrequencyTable()
{
    const double ratio = std::pow(2.0, 1.0 / 12.0);
    NoteFrequencyTable[kReferenceNote] = 440.0;
    for (int i = kReferenceNote + 1; i < kNoteCount; ++i)
        NoteFrequencyTable[i] = NoteFrequencyTable[i - 1] * ratio;
    for (int i = kReferenceNote - 1; i >= 0; --i)
        NoteFrequencyTable[i] = NoteFrequencyTable[i + 1] * (1.0 / ratio);
}

float LaneFrequency(int note)
{
    if (note < 0 || note >= kNoteCount)
        return 0.0f;
    return float(NoteFrequencyTable[note] * double(kLaneFreqScale));
}

float LaneVelocity(int velocity)
{
    return float(velocity) * kLaneVelScale;
}

int FrequencyToNote(float frequency)
{
    if (!(frequency > 0.0f)) // also NaN
        return kNoteOf220Hz;
    // Both factors are floats, so their product is exact in double.
    long double octaves = std::log2(static_cast<long double>(double(frequency) * double(kOneOver220)));
    int steps = TruncWithinLimit(double(-12.0L * octaves));
    return kNoteOf220Hz - steps;
}

double NoteToFrequency(int note)
{
    return 220.0 * std::pow(2.0, double(note - kNoteOf220Hz) * double(kOneTwelfth));
}

int HarmonicCount(float frequency)
{
    if (!(frequency > 0.0f))
        return 0;
    return TruncWithinLimit(kNyquist / double(frequency));
}
