// The MIDI status kinds the controller components look at, and how they read a data byte.
#pragma once
#include <windows.h>

constexpr int kMidiControlChange = 0xB0;
constexpr int kMidiPitchBend = 0xE0;

// The kind of a message is the low 16 bits of its status word.
inline bool IsMidiKind(int status, int kind) { return (status & 0xFFFF) == kind; }
// A data word as the components keep it: its low 16 bits, sign-extended.
inline int MidiData16(int word) { return short(word & 0xFFFF); }
