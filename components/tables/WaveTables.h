// Process-wide wavetables of the oscillators: one cycle in 65,536 floats per table, read
// with a 16-bit index, plus the frequency-to-note map that picks a band-limited table.
#pragma once
#include <cstdint>

constexpr int kWaveTableSize = 65536;       // entries per cycle; readers mask the index to 16 bits
constexpr int kWaveTableMask = kWaveTableSize - 1;
constexpr int kFreqToNoteBins = 1024;       // bin i stands for i/1023 cycles per tick
constexpr int kSawPartialTableCount = 10;   // table t holds harmonics 1 .. 2^t - 1
constexpr int kSawNoteTableCount = 128;     // one per MIDI note
constexpr int kMaxSawHarmonics = 511;

extern float SineTable[kWaveTableSize];
extern int32_t FreqToNoteMap[kFreqToNoteBins];
extern float SawPartialTables[kSawPartialTableCount * kWaveTableSize];
extern float SawPartialSums[kSawPartialTableCount];
// 32 MB, zero until the first sawtooth oscillator of the process builds it.
extern float SawNoteTables[kSawNoteTableCount * kWaveTableSize];
extern float CosineTable[kWaveTableSize];

// Start-up step: empties the edit-control id table, then builds FreqToNoteMap, SineTable,
// SawPartialTables and SawPartialSums, in that order.
void InitWaveTables();
void BuildSineTable();
// Builds the 128 band-limited sawtooth tables from the partial tables. Costly; the first
// sawtooth oscillator calls it through BuildNoteSawTablesOnce.
void BuildNoteSawTables();
// Runs BuildNoteSawTables the first time it is called in the process, never again.
void BuildNoteSawTablesOnce();
bool NoteSawTablesBuilt();
// Fills CosineTable (the cosine component does it at every construction).
void BuildCosineTable();
