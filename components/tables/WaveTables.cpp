#include "components/tables/WaveTables.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <mutex>
#include "engine/Pitch.h"
#include "frontpanel/EditControlIds.h"

float SineTable[kWaveTableSize];
int32_t FreqToNoteMap[kFreqToNoteBins];
float SawPartialTables[kSawPartialTableCount * kWaveTableSize];
float SawPartialSums[kSawPartialTableCount];
float SawNoteTables[kSawNoteTableCount * kWaveTableSize];
float CosineTable[kWaveTableSize];

namespace {
// Bin width of the frequency map in Hz: 44,100 / 1,023 as a float, as the readers use it.
constexpr float kHzPerFreqBin = 43.108505f;
constexpr int kHighestNote = 127;
constexpr int kFullPartialTable = kSawPartialTableCount - 1; // harmonics 1..511
const double kRadiansPerEntry = 2.0 * 3.14159265358979323846 * (1.0 / kWaveTableSize);

std::atomic<bool> g_noteSawTablesBuilt{false};

float* PartialTable(int t) { return SawPartialTables + size_t(t) * kWaveTableSize; }
float* NoteTable(int n) { return SawNoteTables + size_t(n) * kWaveTableSize; }

// table[j] += amplitude * sin(2 pi k j / N), with the product and the sum in double and
// each entry stored back as a float. Four entries at a time in SSE2: the packed double
// operations round exactly as the scalar ones do, so the floats are the same.
void AddHarmonic(float* table, int k, double amplitude)
{
    const __m128d a = _mm_set1_pd(amplitude);
    const unsigned step = unsigned(k);
    unsigned index = 0;
    for (int j = 0; j < kWaveTableSize; j += 4) {
        float s0 = SineTable[index];
        float s1 = SineTable[(index + step) & kWaveTableMask];
        float s2 = SineTable[(index + 2 * step) & kWaveTableMask];
        float s3 = SineTable[(index + 3 * step) & kWaveTableMask];
        index = (index + 4 * step) & kWaveTableMask;
        __m128 sines = _mm_set_ps(s3, s2, s1, s0);
        __m128 entries = _mm_loadu_ps(table + j);
        __m128d low = _mm_add_pd(_mm_cvtps_pd(entries), _mm_mul_pd(a, _mm_cvtps_pd(sines)));
        __m128d high = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(entries, entries)),
                                  _mm_mul_pd(a, _mm_cvtps_pd(_mm_movehl_ps(sines, sines))));
        _mm_storeu_ps(table + j, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
    }
}

void BuildFreqToNoteMap()
{
    for (int i = 0; i < kFreqToNoteBins; ++i) {
        float frequency = float(i) * kHzPerFreqBin;
        int note = FrequencyToNote(frequency) + 1; // bin 0 has no logarithm: 57 + 1
        FreqToNoteMap[i] = note > kHighestNote ? kHighestNote : note;
    }
}

// Table t sums harmonics 1 .. 2^t - 1. Its first 2^(t-1) - 1 additions are exactly those
// of table t-1, done in the same order from zero, so each table starts as a copy of the
// one before and only adds its upper half: the same floats for half the work at load.
void BuildSawPartialTables()
{
    std::memset(SawPartialTables, 0, sizeof SawPartialTables);
    double sum = 0.0;
    SawPartialSums[0] = 0.0f;
    for (int t = 1; t < kSawPartialTableCount; ++t) {
        float* table = PartialTable(t);
        std::memcpy(table, PartialTable(t - 1), sizeof(float) * kWaveTableSize);
        int first = 1 << (t - 1);
        int last = (1 << t) - 1;
        for (int k = first; k <= last; ++k) {
            double amplitude = 1.0 / k;
            sum += amplitude;
            AddHarmonic(table, k, amplitude);
        }
        SawPartialSums[t] = float(sum);
    }
}

// The largest partial table whose harmonics all lie below the note's harmonic count.
int PartialTableFor(int harmonics)
{
    if (harmonics > kMaxSawHarmonics)
        return kFullPartialTable;
    int t = 1;
    while (t + 1 < kFullPartialTable && (1 << (t + 1)) <= harmonics)
        ++t;
    return t;
}

void BuildNoteSawTable(int note)
{
    float* table = NoteTable(note);
    float frequency = float(NoteToFrequency(note));
    int harmonics = HarmonicCount(frequency);
    if (harmonics < 2)
        return; // fewer than two harmonics fit below 22,050 Hz: the table stays silent
    int t = PartialTableFor(harmonics);
    const float* partial = PartialTable(t);
    for (int j = 0; j < kWaveTableSize; ++j)
        table[j] = float(double(table[j]) + double(partial[j]));
    double sum = double(SawPartialSums[t]);
    if (harmonics <= kMaxSawHarmonics) {
        for (int k = 1 << t; k <= harmonics; ++k) {
            double amplitude = 1.0 / k;
            sum += amplitude;
            AddHarmonic(table, k, amplitude);
        }
    }
    double scale = 1.0 / sum;
    for (int j = 0; j < kWaveTableSize; ++j)
        table[j] = float(double(table[j]) * scale);
}
}

void BuildSineTable()
{
    for (int i = 0; i < kWaveTableSize; ++i)
        SineTable[i] = float(std::sin(double(i) * kRadiansPerEntry));
}

void BuildCosineTable()
{
    for (int i = 0; i < kWaveTableSize; ++i)
        CosineTable[i] = float(std::cos(double(i) * kRadiansPerEntry));
}

void InitWaveTables()
{
    ClearEditControlIds();
    BuildFreqToNoteMap();
    BuildSineTable();
    BuildSawPartialTables();
}

void BuildNoteSawTables()
{
    std::memset(SawNoteTables, 0, sizeof SawNoteTables);
    for (int n = 0; n < kSawNoteTableCount; ++n)
        BuildNoteSawTable(n);
}

void BuildNoteSawTablesOnce()
{
    if (g_noteSawTablesBuilt.load())
        return;
    // Two instances made on two host threads must not both write the 32 MB.
    static std::mutex buildLock;
    std::lock_guard<std::mutex> guard(buildLock);
    if (g_noteSawTablesBuilt.load())
        return;
    BuildNoteSawTables();
    g_noteSawTablesBuilt.store(true);
}

bool NoteSawTablesBuilt()
{
    return g_noteSawTablesBuilt.load();
}
