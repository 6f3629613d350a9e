// Equal-temperament note frequencies and the pitch functions the oscillator tables use.
#pragma once

constexpr int kNoteCount = 128;
constexpr int kReferenceNote = 69; // A at 440 Hz

// 128 note frequencies in Hz, entry 69 = 440.0; filled by the application object's constructor.
extern double NoteFrequencyTable[kNoteCount];
void BuildNoteFrequencyTable();

// The lane values of a note and a velocity, as a code unit's lanes hold them: the floats
// nearest 1/22050 and 1/127 make frequencies units of half the built-in 44,100 Hz rate
// and velocities 0..1. A note outside the table has frequency 0.
constexpr float kLaneFreqScale = 4.5351473e-5f;
constexpr float kLaneVelScale = 0.007874016f;
float LaneFrequency(int note);
float LaneVelocity(int velocity);

// The note at or below a frequency above 220 Hz (at or above one below it). Zero, negative
// and NaN frequencies have no logarithm and give 57, the note of 220 Hz.
int FrequencyToNote(float frequency);
// 220 Hz times 2 to the power of (note - 57) / 12.
double NoteToFrequency(int note);
// The number of harmonics of a frequency below 22,050 Hz; 0 for zero, negative or NaN
// input, and at most 2^24 for the tiniest frequencies.
int HarmonicCount(float frequency);
