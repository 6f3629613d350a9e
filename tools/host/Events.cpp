/*
 * Turns a text list of notes or a standard MIDI file into one vector of HostEvent in sending
 * order. ParseNoteList splits the text, checks the fields and sorts note-ons and note-offs by
 * sample. ReadMidiFile walks the file's chunks and has ReadTrack collect events and tempo changes
 * in ticks. A tempo change in one track applies to the others too, so TickClock converts ticks to
 * seconds only after the last track is read and the tempo map is sorted. Failures come back as
 * false with a text, and the caller's events stay untouched until the input has been parsed.
 */
#include "tools/host/Events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The latest position of an event: 24 hours at 44,100 Hz, a bound in samples whatever the
// rate, so that positions stay well inside 32 bits.
constexpr double kMaxEventSamples = 24.0 * 3600.0 * kHostSampleRate;

// Reads a decimal number that must fill the whole text. A number too large for long comes back
// from strtol as its extreme value, which the range test then turns down.
bool ParseInt(const std::string& text, int low, int high, int& value)
{
    // Without this test an empty text would pass as 0, because strtol stops right at the
    // terminating zero.
    if (text.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != 0 || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

// Seconds as a decimal number, or samples with an 's' suffix.
bool ParseTime(const std::string& text, double sampleRate, double& samples)
{
    if (text.empty())
        return false;
    // At 44,100 Hz "22050s" and "0.5" both give 22050. A fraction of a sample such as "1.5s" is
    // refused, while seconds may land between samples and are rounded by the caller.
    bool inSamples = text.back() == 's';
    std::string number = inSamples ? text.substr(0, text.size() - 1) : text;
    if (number.empty())
        return false;
    char* end = nullptr;
    double v = std::strtod(number.c_str(), &end);
    if (*end != 0 || !std::isfinite(v) || v < 0)
        return false;
    if (inSamples && std::floor(v) != v)
        return false;
    samples = inSamples ? v : v * sampleRate;
    return samples <= kMaxEventSamples;
}

// Empty parts are kept, so "60,,0" gives three parts and an empty text gives one empty part. That
// lets the caller's field count notice a missing or surplus separator.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    while (true) {
        size_t at = text.find(separator, begin);
        parts.push_back(text.substr(begin, at == std::string::npos ? std::string::npos : at - begin));
        if (at == std::string::npos)
            return parts;
        begin = at + 1;
    }
}

HostEvent MakeEvent(uint32_t sample, uint8_t status, uint8_t data1, uint8_t data2)
{
    HostEvent e;
    e.sample = sample;
    e.midi[0] = status;
    e.midi[1] = data1;
    e.midi[2] = data2;
    return e;
}

// Big-endian reads over the file's bytes, every one checked against the end.
class ByteReader {
public:
    ByteReader(const std::vector<uint8_t>& bytes, size_t begin, size_t end) : m_bytes(bytes), m_pos(begin), m_end(end)
    {
    }
    bool AtEnd() const { return m_pos >= m_end; }
    bool Byte(uint8_t& v)
    {
        if (m_pos >= m_end)
            return false;
        v = m_bytes[m_pos++];
        return true;
    }
    // Comparing n with the bytes left, instead of adding it to the position first, keeps a huge
    // length from wrapping around. It relies on m_pos not passing m_end.
    bool Skip(uint32_t n)
    {
        if (n > m_end - m_pos)
            return false;
        m_pos += n;
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    bool Vlq(uint32_t& v)
    {
        // The high bit says that another byte follows. 0x81 0x48 gives (1 << 7) | 0x48 = 200; a
        // fourth byte with the high bit still set is an error.
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(b))
                return false;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    size_t Pos() const { return m_pos; }

private:
    // A reference, so the file's bytes must outlive the reader and must not be resized meanwhile.
    const std::vector<uint8_t>& m_bytes;
    size_t m_pos;
    size_t m_end;
};

uint32_t Be32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

uint16_t Be16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// A channel message still placed in ticks. Track and seq settle the order of messages at the same
// tick, which makes the sort's result unambiguous.
struct TickEvent {
    uint64_t tick;
    uint32_t track;
    uint32_t seq;
    uint8_t midi[3];
};

struct TempoChange {
    uint64_t tick;
    uint32_t microsPerQuarter;
};

// Walks one track's bytes from begin to end, adding up delta times into an absolute tick. It
// appends to events and tempos, which the tracks share. The track ends at its end-of-track event
// or where its bytes run out, and both count as success.
bool ReadTrack(const std::vector<uint8_t>& bytes, size_t begin, size_t end, uint32_t track,
               std::vector<TickEvent>& events, std::vector<TempoChange>& tempos, std::string& error)
{
    ByteReader r(bytes, begin, end);
    uint64_t tick = 0;
    uint8_t running = 0;
    uint32_t seq = 0;
    std::string where = "track " + std::to_string(track);
    while (!r.AtEnd()) {
        uint32_t delta;
        if (!r.Vlq(delta)) {
            error = where + ": bad or cut delta time at byte " + std::to_string(r.Pos());
            return false;
        }
        tick += delta;
        uint8_t first;
        if (!r.Byte(first)) {
            error = where + ": event cut short at byte " + std::to_string(r.Pos());
            return false;
        }
        uint8_t status = first;
        bool haveFirstData = false;
        // Running status: a byte below 0x80 in the status position is already the first data byte
        // of a message that repeats the last channel status. After 90 3C 64, the bytes 3E 64 that
        // follow the next delta time are another note-on.
        if (!(first & 0x80)) {
            if (!running) {
                error = where + ": data byte without a status at byte " + std::to_string(r.Pos() - 1);
                return false;
            }
            status = running;
            haveFirstData = true;
        }
        if (status >= 0x80 && status <= 0xEF) {
            running = status;
            uint8_t kind = status & 0xF0;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two. Messages that are dropped below must still be read at their right length, or
            // the next delta time would be read from the wrong place.
            int count = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            uint8_t data[2] = {0, 0};
            for (int i = 0; i < count; ++i) {
                if (i == 0 && haveFirstData) {
                    data[0] = first;
                    continue;
                }
                if (!r.Byte(data[i])) {
                    error = where + ": channel message cut short at byte " + std::to_string(r.Pos());
                    return false;
                }
            }
            if (kind == 0x80 || kind == 0x90 || kind == 0xB0)
                events.push_back({tick, track, seq++, {status, static_cast<uint8_t>(data[0] & 0x7F),
                                                       static_cast<uint8_t>(data[1] & 0x7F)}});
        } else if (status == 0xF0 || status == 0xF7) {
            // System exclusive and meta events cancel running status, so the next channel message
            // has to bring its own status byte.
            running = 0;
            uint32_t length;
            if (!r.Vlq(length) || !r.Skip(length)) {
                error = where + ": system exclusive message cut short";
                return false;
            }
        } else if (status == 0xFF) {
            running = 0;
            uint8_t type;
            uint32_t length;
            if (!r.Byte(type) || !r.Vlq(length)) {
                error = where + ": meta event cut short";
                return false;
            }
            // The position is noted before the skip, which checks that the body lies inside the
            // track; the tempo bytes are then read straight from the file's bytes.
            size_t at = r.Pos();
            if (!r.Skip(length)) {
                error = where + ": meta event cut short";
                return false;
            }
            // Three bytes, big-endian, in microseconds per quarter note: 07 A1 20 is 500,000, or
            // 120 beats per minute.
            if (type == 0x51 && length == 3) {
                uint32_t micros = (static_cast<uint32_t>(bytes[at]) << 16) | (bytes[at + 1] << 8) | bytes[at + 2];
                if (micros == 0) {
                    error = where + ": tempo of 0 microseconds per quarter note";
                    return false;
                }
                tempos.push_back({tick, micros});
            }
            if (type == 0x2F)
                return true;
        } else {
            error = where + ": unexpected status byte " + std::to_string(status) + " at byte " +
                    std::to_string(r.Pos() - 1);
            return false;
        }
    }
    return true;
}

// Seconds at a tick under the tempo map (sorted by tick), or by the SMPTE rate.
class TickClock {
public:
    TickClock(uint16_t division, std::vector<TempoChange> tempos) : m_tempos(std::move(tempos))
    {
        // With the top bit set, the high byte is the negative frame rate and the low byte the
        // ticks per frame: 0xE728 is 25 frames of 40 ticks, 1 ms a tick. The value 29 stands for
        // 29.97 frames. Here m_ticksPerQuarter stays 0, which tells Seconds to leave the tempo map
        // alone.
        if (division & 0x8000) {
            int fps = -static_cast<int8_t>(division >> 8);
            double rate = fps == 29 ? 29.97 : fps;
            m_secondsPerTick = 1.0 / (rate * (division & 0xFF));
        } else {
            m_ticksPerQuarter = division;
        }
    }
    double Seconds(uint64_t tick) const
    {
        if (m_ticksPerQuarter == 0)
            return static_cast<double>(tick) * m_secondsPerTick;
        // Adds up the stretches between tempo changes, each at the tempo in force. With 480 ticks
        // a quarter and a change to 250,000 at tick 480, tick 960 lies at 0.5 + 0.25 = 0.75
        // seconds.
        double seconds = 0;
        uint64_t at = 0;
        double micros = 500000.0; // 120 beats per minute until the first tempo event
        for (const TempoChange& t : m_tempos) {
            if (t.tick >= tick)
                break;
            seconds += static_cast<double>(t.tick - at) * micros / (1e6 * m_ticksPerQuarter);
            at = t.tick;
            micros = t.microsPerQuarter;
        }
        return seconds + static_cast<double>(tick - at) * micros / (1e6 * m_ticksPerQuarter);
    }

private:
    std::vector<TempoChange> m_tempos;
    uint32_t m_ticksPerQuarter = 0;
    double m_secondsPerTick = 0;
};

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open MIDI file " + path;
        return false;
    }
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Checked after each chunk, so an oversized file is given up early instead of being read
        // to its end.
        if (bytes.size() > (64u << 20)) {
            std::fclose(f);
            error = "MIDI file " + path + " is larger than 64 MiB";
            return false;
        }
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        error = "cannot read MIDI file " + path;
    return !failed;
}

} // namespace

bool ParseNoteList(const std::string& text, double sampleRate, std::vector<HostEvent>& events, std::string& error)
{
    struct Placed {
        HostEvent event;
        int rank; // note-offs before note-ons at one position
        size_t seq;
    };
    std::vector<Placed> placed;
    std::vector<std::string> entries = Split(text, ':');
    for (size_t i = 0; i < entries.size(); ++i) {
        std::vector<std::string> fields = Split(entries[i], ',');
        std::string where = "note " + std::to_string(i + 1) + " ('" + entries[i] + "')";
        if (fields.size() != 4) {
            error = where + ": expected note,velocity,start,length";
            return false;
        }
        int note, velocity;
        double start, length;
        if (!ParseInt(fields[0], 0, 127, note)) {
            error = where + ": the note must be 0 to 127";
            return false;
        }
        if (!ParseInt(fields[1], 1, 127, velocity)) {
            error = where + ": the velocity must be 1 to 127";
            return false;
        }
        if (!ParseTime(fields[2], sampleRate, start)) {
            error = where + ": bad start (seconds, or samples with an 's' suffix)";
            return false;
        }
        // The length is tested after rounding, so a note shorter than half a sample is refused:
        // 0.00001 seconds at 44,100 Hz is 0.441 samples, which rounds to 0.
        if (!ParseTime(fields[3], sampleRate, length) || std::llround(length) < 1) {
            error = where + ": bad length (more than 0; seconds, or samples with an 's' suffix)";
            return false;
        }
        uint32_t on = static_cast<uint32_t>(std::llround(start));
        uint32_t samples = static_cast<uint32_t>(std::llround(length));
        HostEvent noteOn = MakeEvent(on, 0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity));
        noteOn.noteLength = static_cast<int32_t>(samples);
        placed.push_back({noteOn, 1, placed.size()});
        placed.push_back({MakeEvent(on + samples, 0x80, static_cast<uint8_t>(note), 0), 0, placed.size()});
    }
    // With "60,100,0,0.5:60,100,0.5,0.5" at 44,100 Hz, the first note's end and the second note's
    // start both fall on sample 22050. The lower rank sends the note-off first; otherwise it would
    // cut the new note.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.event.sample != b.event.sample)
            return a.event.sample < b.event.sample;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.seq < b.seq;
    });
    events.clear();
    for (const Placed& p : placed)
        events.push_back(p.event);
    return true;
}

bool ReadMidiFile(const std::string& path, double sampleRate, std::vector<HostEvent>& events, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error))
        return false;
    std::string name = "MIDI file " + path;
    // 14 bytes are the chunk's name, its length and the three 16-bit fields read below.
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) {
        error = name + " is not a standard MIDI file (no MThd header)";
        return false;
    }
    uint32_t headerLength = Be32(&bytes[4]);
    // A header longer than 6 bytes is accepted and its extra bytes are skipped, as long as they
    // lie within the file.
    if (headerLength < 6 || headerLength > bytes.size() - 8) {
        error = name + ": bad header length";
        return false;
    }
    uint16_t format = Be16(&bytes[8]);
    uint16_t trackCount = Be16(&bytes[10]);
    uint16_t division = Be16(&bytes[12]);
    if (format > 1) {
        error = name + ": format " + std::to_string(format) + " is not supported (only 0 and 1)";
        return false;
    }
    if ((division & 0x8000) ? (division & 0xFF) == 0 : division == 0) {
        error = name + ": bad time division";
        return false;
    }
    std::vector<TickEvent> tickEvents;
    std::vector<TempoChange> tempos;
    size_t pos = 8 + headerLength;
    uint32_t tracks = 0;
    // pos stays within the file, so the subtraction cannot wrap. Chunks of another type are
    // stepped over without counting as tracks, and what follows the last announced track is not
    // read.
    while (tracks < trackCount && bytes.size() - pos >= 8) {
        uint32_t length = Be32(&bytes[pos + 4]);
        size_t body = pos + 8;
        if (length > bytes.size() - body) {
            error = name + ": chunk at byte " + std::to_string(pos) + " is cut short";
            return false;
        }
        if (std::memcmp(&bytes[pos], "MTrk", 4) == 0) {
            if (!ReadTrack(bytes, body, body + length, tracks, tickEvents, tempos, error)) {
                error = name + ": " + error;
                return false;
            }
            ++tracks;
        }
        pos = body + length;
    }
    if (tracks < trackCount) {
        error = name + ": announces " + std::to_string(trackCount) + " tracks but holds " + std::to_string(tracks);
        return false;
    }
    // Tempo events of every track form one map; at one tick, track order then file order.
    std::stable_sort(tempos.begin(), tempos.end(), [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // Merges the tracks into one time line. Later ticks give later or equal seconds, so the events
    // keep this order once they are placed in samples.
    std::sort(tickEvents.begin(), tickEvents.end(), [](const TickEvent& a, const TickEvent& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.track != b.track)
            return a.track < b.track;
        return a.seq < b.seq;
    });
    TickClock clock(division, tempos);
    events.clear();
    for (const TickEvent& t : tickEvents) {
        double sample = clock.Seconds(t.tick) * sampleRate;
        // Written as a negated comparison so that a value that is not a number would fail too.
        if (!(sample <= kMaxEventSamples)) {
            error = name + ": an event lies too far into the file (more than 24 hours at 44,100 Hz)";
            return false;
        }
        events.push_back(MakeEvent(static_cast<uint32_t>(std::llround(sample)), t.midi[0],
                                   t.midi[1], t.midi[2]));
    }
    return true;
}
