// The MIDI events the host plays: from a note list on the command line or from a standard
// MIDI file, each at an absolute sample position, in the order they are to be sent.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The sample rate the host runs at unless it is told another.
constexpr double kHostSampleRate = 44100.0;

struct HostEvent {
    uint32_t sample = 0;     // absolute position in the rendering
    uint8_t midi[3] = {};    // status with channel, data 1, data 2
    int32_t noteLength = 0;  // samples, for the note-ons of a note list
};

// "note,velocity,start,length" entries separated by ':'; start and length in seconds at
// the sample rate, or in samples with an 's' suffix. At one position note-offs go before
// note-ons.
bool ParseNoteList(const std::string& text, double sampleRate, std::vector<HostEvent>& events, std::string& error);

// Note on, note off and control change of a format 0 or 1 file, every channel kept;
// tempo changes honoured (from any track), other events dropped; placed at the sample rate.
bool ReadMidiFile(const std::string& path, double sampleRate, std::vector<HostEvent>& events, std::string& error);
