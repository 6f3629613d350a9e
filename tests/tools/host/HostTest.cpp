// The host program, run as its own process on the probe plug-in, which logs every call it
// gets and marks each MIDI event in its output at the event's offset.
#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <cmath>
#include <cstring>
#include <set>
#include <sstream>

#include "tests/support/RunProgram.h"
#include "tests/tools/WaveReader.h"

namespace {

// Runs the host as a child process on the probe plug-in and judges each run by what it leaves
// behind: its exit code, its printed text, the probe's call log, and the wave or image it wrote.
// The fixture's Host starts a run and hands the probe its log path and mode through the
// environment; LogLines then reads the log back. The log has one path per test and is deleted
// before each run, so a test that runs the host in a loop must read it before the next call.
// ExpectMarks compares a rendered wave with the events that were asked for, sample by sample.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The tests compare whole lines, so the carriage return of a Windows line end must go, or
        // no exact match would succeed. A final newline adds no empty entry, which lets log.back()
        // be the last call logged.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// One MIDI event as the probe marks it: left = status / 256, right = (d1 * 128 + d2) / 16384.
struct Mark {
    // Index of the sample frame, counted from the start of the rendering and not from the start of
    // a block. For example, status 0x90 with data 60 and 100 gives 144 / 256 = 0.5625 on the left
    // and 7780 / 16384, about 0.4749, on the right.
    size_t sample;
    int status, data1, data2;
};

// Checks in two passes: first the value at each mark, then that the rest of the wave is exactly
// zero. Each mark is compared alone, so two marks must not share a sample; where events coincide
// the probe's values add up, and the test has to check the sum itself. A failed ASSERT leaves only
// this helper, and the calling test goes on.
void ExpectMarks(const Wave& wave, const std::vector<Mark>& marks, const char* what, float tolerance = 1e-6f)
{
    ASSERT_EQ(wave.channels, 2) << what;
    std::vector<bool> marked(wave.samples[0].size(), false);
    for (const Mark& m : marks) {
        // Must come before the indexing below: a wave shorter than expected would otherwise be
        // read and marked past its end.
        ASSERT_LT(m.sample, marked.size()) << what;
        marked[m.sample] = true;
        EXPECT_NEAR(wave.samples[0][m.sample], m.status / 256.0f, tolerance) << what << " at " << m.sample;
        EXPECT_NEAR(wave.samples[1][m.sample], (m.data1 * 128 + m.data2) / 16384.0f, tolerance)
            << what << " at " << m.sample;
    }
    // Stray samples are counted and reported once, since a shifted or noisy wave could otherwise
    // give thousands of failures.
    size_t stray = 0;
    for (size_t i = 0; i < marked.size(); ++i) {
        if (!marked[i] && (wave.samples[0][i] != 0.0f || wave.samples[1][i] != 0.0f))
            ++stray;
    }
    EXPECT_EQ(stray, 0u) << what << ": samples set where no event lies";
}

class HostTest : public ::testing::Test {
protected:
    // Takes the arguments by value, because the plug-in's path is put in front of them. A test
    // that needs another plug-in, or none, has to call RunProgram itself.
    ProgramResult Host(std::vector<std::string> args, const std::string& mode = "")
    {
        // Without this, a run in which the probe logs nothing would be judged by the calls of the
        // run before it. On the first run there is no file yet, and the failed delete does not
        // matter.
        DeleteFileA(Log().c_str());
        args.insert(args.begin(), ToolPath("hostprobe.dll"));
        return RunProgram(ToolPath("host.exe"), args, {"HOSTPROBE_LOG=" + Log(), "HOSTPROBE_MODE=" + mode});
    }
    std::string Log() const { return dir.Path("probe.log"); }
    std::vector<std::string> LogLines() const
    {
        std::vector<unsigned char> bytes = ReadBytes(Log());
        return Lines(std::string(bytes.begin(), bytes.end()));
    }
    // Googletest builds a new fixture object for each test, so runs share this folder within a
    // test but not between tests.
    ScratchFolder dir;
};

TEST_F(HostTest, InfoPrintsTheRecordAndTheDispatcherAnswers)
{
    // Only parameter 0 is set, so the listing must show 0.250 for it and 0.500 for the other two.
    // This proves that the value is set before the parameters are printed.
    ProgramResult r = Host({"--info", "--param", "0=0.25"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const char* expected[] = {
        "magic:          'VstP'",
        "unique id:      'Prb1' (0x50726231)",
        "version:        4660 (0x00001234)",
        "flags:          0x00000111 HasEditor CanReplacing IsSynth",
        "inputs:         0",
        "outputs:        2",
        "parameters:     3",
        "programs:       1",
        "effect name:    \"HostProbe\" (answer 1)",
        "vendor:         \"ProbeWorks\" (answer 1)",
        "vendor version: 7",
        "VST version:    2300",
        "parameter 0:    name \"Gain\" display \"0.250\" label \"dB\" value 0.250000",
        "parameter 1:    name \"VeryLong\" display \"0.500\" label \"\" value 0.500000",
        "parameter 2:    name \"Pan\" display \"0.500\" label \"%\" value 0.500000",
        "canDo receiveVstEvents     1",
        "canDo receiveVstMidiEvent  1",
        "canDo receiveVstTimeInfo   -1",
        "canDo offline              0",
    };
    // Whole lines are looked up, spacing included, but their order is not checked.
    std::vector<std::string> lines = Lines(r.out);
    for (const char* line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << r.out;
    // The parameter is set after the sample rate and block size, and no rendering follows.
    std::vector<std::string> log = LogLines();
    // The min keeps the range inside a log of fewer than six lines, so a run that stopped early
    // fails the comparison instead of reading past the end.
    std::vector<std::string> head(log.begin(), log.begin() + std::min<size_t>(log.size(), 6));
    EXPECT_EQ(head, (std::vector<std::string>{"main normal", "hostVersion 2400", "open", "sampleRate 44100",
                                              "blockSize 256", "setParameter 0 0.250"}));
    EXPECT_EQ(log.back(), "destroyed");
    EXPECT_EQ(std::count(log.begin(), log.end(), "mains 1"), 0);
}

// Events reach the plug-in in the block they fall in, at their offset, for any block size.
TEST_F(HostTest, EventsLandAtTheirSamplesInEveryBlockSize)
{
    // These are the five events that fall inside the 2000 samples. The third note starts at 1999
    // and lasts 10 samples, so its note-off at 2009 is the one reported as not sent. Samples 255
    // and 256 lie on either side of a block border for size 256, and 255 begins the second block
    // for size 255.
    const std::vector<Mark> marks = {
        {0, 0x90, 60, 100}, {255, 0x90, 64, 90}, {256, 0x80, 64, 0}, {300, 0x80, 60, 0}, {1999, 0x90, 67, 80},
    };
    // The sizes cover one sample per block, a short last block (64 leaves 16 samples after 31
    // blocks), an exact division (1000) and a block longer than the whole rendering (4096).
    const int blocks[] = {1, 64, 255, 256, 1000, 4096};
    for (int block : blocks) {
        std::string what = "block " + std::to_string(block);
        std::string wav = dir.Path("out.wav");
        ProgramResult r = Host({"--notes", "60,100,0,300s:64,90,255s,1s:67,80,1999s,10s", "--samples", "2000",
                                "--block", std::to_string(block), "--out", wav});
        ASSERT_EQ(r.exitCode, 0) << what << ": " << r.err;
        EXPECT_TRUE(Contains(r.out, "rendered 2000 samples")) << r.out;
        EXPECT_TRUE(Contains(r.out, "5 events sent, 1 past the end not sent")) << r.out;
        Wave wave;
        ASSERT_TRUE(ReadWave(wav, wave)) << what;
        // In a wave header, format 3 is floating point, here with 32 bits, so the marks come back
        // without the rounding of 16-bit samples.
        EXPECT_EQ(wave.format, 3);
        EXPECT_EQ(wave.bits, 32);
        EXPECT_EQ(wave.rate, 44100);
        ASSERT_EQ(wave.samples[0].size(), 2000u) << what;
        ExpectMarks(wave, marks, what.c_str());

        // Mains on, then per block the events right before the block, then mains off.
        std::vector<std::string> log = LogLines();
        auto on = std::find(log.begin(), log.end(), "mains 1");
        auto off = std::find(log.begin(), log.end(), "mains 0");
        // The loop below walks from one iterator to the other, so both must exist and be in this
        // order before it starts.
        ASSERT_TRUE(on != log.end() && off != log.end() && on < off) << what;
        // The block size has to be the last thing the plug-in is told before its mains go on.
        EXPECT_EQ(*(on - 1), "blockSize " + std::to_string(block)) << what;
        size_t calls = 0, eventLists = 0, frames = 0;
        // Set by an event list and cleared by the next process call, so two lists without a block
        // between them are caught.
        bool eventsPending = false;
        for (auto it = on + 1; it != off; ++it) {
            if (it->rfind("events ", 0) == 0) {
                EXPECT_FALSE(eventsPending) << what << ": two event lists for one block";
                eventsPending = true;
                ++eventLists;
                continue;
            }
            ASSERT_EQ(it->rfind("processReplacing ", 0), 0u) << what << ": " << *it;
            EXPECT_FALSE(Contains(*it, "dirty")) << what << ": outputs not zeroed";
            // The prefix "processReplacing " is 17 characters long, and the frame count follows
            // it. stoul stops at the first character that is not a digit, so further words on the
            // line do no harm.
            frames += std::stoul(it->substr(17));
            ++calls;
            eventsPending = false;
        }
        // Division rounded up, for the short last block: with 256 it is 2255 / 256 = 8 calls, the
        // last with 208 frames.
        EXPECT_EQ(calls, static_cast<size_t>((2000 + block - 1) / block)) << what;
        EXPECT_EQ(frames, 2000u) << what;
        // The set keeps each block number once, as events in one block share a list. With 64 the
        // marks fall into blocks 0, 3, 4, 4 and 31, so four lists are expected; with 256 into 0,
        // 0, 1, 1 and 7, so three.
        std::set<size_t> blocksWithEvents;
        for (const Mark& m : marks)
            blocksWithEvents.insert(m.sample / block);
        EXPECT_EQ(eventLists, blocksWithEvents.size()) << what;
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return Contains(l, "outside"); }), 0);
        EXPECT_EQ(log[log.size() - 2], "close");
    }
}

TEST_F(HostTest, NoteListTakesSecondsAndSamples)
{
    // The times work out at 44100 Hz as follows: notes 60 and 62 start at 22050 and end at 33075,
    // where note 64 starts, to end one sample later at 33076. One second more gives 33076 + 44100
    // = 77176 samples.
    std::string wav = dir.Path("out.wav");
    // Both notes start at 0.5 s: the earlier-listed one first; note-offs before note-ons at one sample.
    ProgramResult r = Host({"--notes", "60,100,0.5,0.25:62,101,22050s,11025s:64,102,0.75,1s", "--out", wav});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Without a length: one second after the last event (0.75 s + 1 sample).
    EXPECT_TRUE(Contains(r.out, "rendered 77176 samples")) << r.out;
    Wave wave;
    ASSERT_TRUE(ReadWave(wav, wave));
    // Two note-ons meet here and their marks add up to 1.125. The float wave holds values above 1,
    // so the sum can be checked unclipped.
    EXPECT_NEAR(wave.samples[0][22050], 2 * 0x90 / 256.0f, 1e-6f);
    EXPECT_NEAR(wave.samples[0][33075], (0x80 + 0x80 + 0x90) / 256.0f, 1e-6f);
    EXPECT_NEAR(wave.samples[0][33076], 0x80 / 256.0f, 1e-6f);
    std::vector<std::string> log = LogLines();
    // No block size is given, so the host's 256 applies. The earlier list, at sample 22050 = 86 *
    // 256 + 34, carries @34, so the first line with @51 is the one for sample 33075.
    auto list = std::find_if(log.begin(), log.end(), [](const std::string& l) { return Contains(l, "@51"); });
    ASSERT_NE(list, log.end());
    EXPECT_EQ(*list, "events 4 128,60,0@51 128,62,0@51 144,64,102@51 128,64,0@52") << "33075 = 129 * 256 + 51";
}

// Another rate goes to the plug-in before rendering, heads the wave file, and counts the
// seconds of the note list and of the length; samples stay samples.
TEST_F(HostTest, TheSampleRateReachesThePlugInAndTheWaveAndCountsTheSeconds)
{
    std::string wav = dir.Path("out.wav");
    // The list mixes both units on purpose: 0.5 s becomes sample 24000 and its end at 0.75 s
    // becomes 36000, while 100s and 50s stay samples 100 and 150 at any rate.
    ProgramResult r =
        Host({"--rate", "48000", "--notes", "60,100,0.5,0.25:62,101,100s,50s", "--seconds", "1", "--out", wav});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "rendered 48000 samples (1.000 s at 48000 Hz)")) << r.out;
    std::vector<std::string> log = LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "sampleRate 48000"), log.end());
    Wave wave;
    ASSERT_TRUE(ReadWave(wav, wave));
    EXPECT_EQ(wave.rate, 48000);
    ASSERT_EQ(wave.samples[0].size(), 48000u);
    ExpectMarks(wave, {{100, 0x90, 62, 101}, {150, 0x80, 62, 0}, {24000, 0x90, 60, 100}, {36000, 0x80, 60, 0}},
                "48000 Hz");

    // Without a length: one second at the rate after the last event.
    r = Host({"--rate", "22050", "--notes", "60,100,0.5,0.25", "--out", wav});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The last event lies at 0.75 * 22050 = 16537.5, which is rounded up to 16538; a further 22050
    // samples give 38588.
    EXPECT_TRUE(Contains(r.out, "rendered 38588 samples (1.750 s at 22050 Hz)")) << r.out;
    ASSERT_TRUE(ReadWave(wav, wave));
    EXPECT_EQ(wave.rate, 22050);
}

// The adding call is used when the option asks for it or when the probe runs in its noreplacing
// mode; otherwise the replacing call is used. Since process adds to what the buffers hold, outputs
// not zeroed before each block would carry old samples into the wave.
TEST_F(HostTest, ProcessAddsIntoZeroedOutputs)
{
    struct Case {
        std::vector<std::string> args;
        const char* mode;
        // The trailing space matters: without it, "process" would also match the lines of
        // processReplacing.
        const char* call;
    };
    const Case cases[] = {
        {{"--process"}, "", "process "},
        {{}, "noreplacing", "process "},
        {{}, "", "processReplacing "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--notes", "60,100,100s,50s", "--samples", "600", "--out", dir.Path("p.wav")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramResult r = Host(args, c.mode);
        ASSERT_EQ(r.exitCode, 0) << c.mode << r.err;
        std::vector<std::string> log = LogLines();
        size_t calls = std::count_if(log.begin(), log.end(),
                                     [&](const std::string& l) { return l.rfind(c.call, 0) == 0; });
        // 600 samples in blocks of 256 make three calls: 256, 256 and 88.
        EXPECT_EQ(calls, 3u) << c.call << c.mode;
        for (const std::string& l : log)
            EXPECT_FALSE(Contains(l, "dirty")) << l;
        Wave wave;
        ASSERT_TRUE(ReadWave(dir.Path("p.wav"), wave));
        ExpectMarks(wave, {{100, 0x90, 60, 100}, {150, 0x80, 60, 0}}, c.call);
    }
}

// The default tolerance of 1e-6 is finer than a 16-bit sample can hold, so the marks are compared
// to within 1 / 32767, about 0.00003.
TEST_F(HostTest, Pcm16OutputRoundsToSixteenBits)
{
    std::string wav = dir.Path("out16.wav");
    ProgramResult r = Host({"--notes", "60,100,10s,20s", "--samples", "100", "--out", wav, "--pcm16"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Wave wave;
    ASSERT_TRUE(ReadWave(wav, wave));
    EXPECT_EQ(wave.format, 1);
    EXPECT_EQ(wave.bits, 16);
    ASSERT_EQ(wave.samples[0].size(), 100u);
    ExpectMarks(wave, {{10, 0x90, 60, 100}, {30, 0x80, 60, 0}}, "pcm16", 1.0f / 32767);
}

// A format 1 file: tempo map in track 0, a channel-3 part with running status in track 1.
TEST_F(HostTest, MidiFileFollowsItsTempoMap)
{
    // Writes a MIDI variable-length number: seven bits per byte, highest group first, with the top
    // bit set on each byte but the last. The groups are collected lowest first and then written
    // backwards, so n is 0 for the last byte. For example, 192 becomes 0x81 0x40. The do loop
    // makes 0 one byte, and four bytes hold up to 28 bits.
    auto vlq = [](std::vector<unsigned char>& out, uint32_t v) {
        unsigned char bytes[4];
        int n = 0;
        do {
            bytes[n++] = v & 0x7F;
            v >>= 7;
        } while (v);
        while (n-- > 0)
            out.push_back(static_cast<unsigned char>(bytes[n] | (n ? 0x80 : 0)));
    };
    // Puts the chunk name and the length, high byte first, before the body. The length is taken
    // from the body, so the body must be complete by then.
    auto track = [](std::vector<unsigned char>& file, const std::vector<unsigned char>& body) {
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        uint32_t n = static_cast<uint32_t>(body.size());
        file.insert(file.end(), {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                                 static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
        file.insert(file.end(), body.begin(), body.end());
    };
    std::vector<unsigned char> tempo, part;
    // 120 bpm, then 240 bpm from tick 96 (96 ticks per quarter note).
    vlq(tempo, 0);
    // The tempo is in microseconds per quarter note: 0x07A120 = 500000 is 120 bpm, and 0x03D090 =
    // 250000 below is 240 bpm.
    tempo.insert(tempo.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    vlq(tempo, 96);
    tempo.insert(tempo.end(), {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90});
    vlq(tempo, 0);
    tempo.insert(tempo.end(), {0xFF, 0x2F, 0x00});
    vlq(part, 0);
    part.insert(part.end(), {0x92, 60, 100});
    vlq(part, 48);
    part.insert(part.end(), {64, 90}); // running status
    vlq(part, 48);
    part.insert(part.end(), {0xB2, 7, 100});
    vlq(part, 0);
    // A program change has one data byte, not two. A reader that took two would swallow the next
    // delta time and misplace what follows.
    part.insert(part.end(), {0xC2, 5}); // program change: not sent
    vlq(part, 0);
    part.insert(part.end(), {0xF0, 0x02, 0x01, 0xF7}); // system exclusive: skipped
    vlq(part, 96);
    part.insert(part.end(), {0x82, 60, 64});
    vlq(part, 0);
    part.insert(part.end(), {0xFF, 0x2F, 0x00});
    std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96};
    track(file, tempo);
    track(file, part);
    WriteBytes(dir.Path("song.mid"), file);

    std::string wav = dir.Path("song.wav");
    ProgramResult r = Host({"--midi", dir.Path("song.mid"), "--seconds", "1", "--out", wav});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "4 events sent")) << r.out;
    Wave wave;
    ASSERT_TRUE(ReadWave(wav, wave));
    // Tick 48 = 0.25 s, tick 96 = 0.5 s, tick 192 = 0.5 s + 96 ticks at 240 bpm = 0.75 s.
    ExpectMarks(wave, {{0, 0x92, 60, 100}, {11025, 0x92, 64, 90}, {22050, 0xB2, 7, 100}, {33075, 0x82, 60, 64}},
                "midi");

    // Cut short anywhere inside the tracks, the file is refused with a message.
    for (size_t keep : {14u, 20u, 30u, static_cast<unsigned>(file.size() - 1)}) {
        // The lengths cut at different places: 14 leaves the header alone, 20 ends inside the
        // first track's chunk header, 30 inside its events, and the last one drops only the final
        // byte of the second track.
        std::vector<unsigned char> cut(file.begin(), file.begin() + keep);
        WriteBytes(dir.Path("cut.mid"), cut);
        ProgramResult bad = Host({"--midi", dir.Path("cut.mid")});
        EXPECT_EQ(bad.exitCode, 1) << keep;
        EXPECT_TRUE(Contains(bad.err, "MIDI file")) << keep << bad.err;
    }
    // Byte 9 is the low byte of the header's format field, after four bytes of name, four of
    // length and the format's high byte.
    file[9] = 2; // format 2
    WriteBytes(dir.Path("format2.mid"), file);
    ProgramResult format2 = Host({"--midi", dir.Path("format2.mid")});
    EXPECT_EQ(format2.exitCode, 1);
    EXPECT_TRUE(Contains(format2.err, "format 2 is not supported")) << format2.err;
}

TEST_F(HostTest, EditorIsOpenedPaintedCapturedAndClosed)
{
    std::string png = dir.Path("editor.png");
    ProgramResult r = Host({"--editor", png});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "editor: 160 x 120 pixels")) << r.out;

    std::vector<std::string> log = LogLines();
    std::vector<std::string> editorCalls;
    for (const std::string& l : log) {
        // Repeats in a row count as one, as the number of idle calls may differ from run to run.
        // The order, and the second size query after opening, are still checked.
        if (l.rfind("edit", 0) == 0 && (editorCalls.empty() || editorCalls.back() != l))
            editorCalls.push_back(l);
    }
    EXPECT_EQ(editorCalls, (std::vector<std::string>{"editGetRect", "editOpen window", "editGetRect", "editIdle",
                                                     "editClose"}));

    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token;
    // The inner block destroys the bitmap before GdiplusShutdown, as GDI+ objects must not outlive
    // the library's session.
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    {
        std::wstring widePath(png.begin(), png.end());
        Gdiplus::Bitmap image(widePath.c_str());
        ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(image.GetWidth(), 160u);
        EXPECT_EQ(image.GetHeight(), 120u);
        struct Probe {
            int x, y;
            BYTE r, g, b;
        };
        // Red is expected at x = 5 and 70, blue at x = 90 and 155, at heights from 5 to 115. A
        // blank capture, or one with red and blue swapped, fails; each channel may be off by 8.
        const Probe probes[] = {{5, 5, 255, 0, 0}, {70, 100, 255, 0, 0}, {90, 10, 0, 0, 255}, {155, 115, 0, 0, 255}};
        for (const Probe& p : probes) {
            Gdiplus::Color c;
            image.GetPixel(p.x, p.y, &c);
            EXPECT_NEAR(c.GetR(), p.r, 8) << p.x << "," << p.y;
            EXPECT_NEAR(c.GetG(), p.g, 8) << p.x << "," << p.y;
            EXPECT_NEAR(c.GetB(), p.b, 8) << p.x << "," << p.y;
        }
    }
    Gdiplus::GdiplusShutdown(token);
}

TEST_F(HostTest, MessageBoxesOfThePlugInAreAnswered)
{
    ProgramResult r = Host({"--info"}, "messagebox");
    // A box left unanswered would hold the plug-in in its call until the time limit. The last
    // check shows that the host goes on and prints the record after the box.
    EXPECT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "the plug-in showed a message box: \"The probe has something to say\"")) << r.out;
    EXPECT_TRUE(Contains(r.out, "unique id:      'Prb1'"));
}

// The exit status tells whose failure it is: 1 for bad options or input files, 2 for a plug-in
// that lacks what is needed, 3 for a crash inside it.
TEST_F(HostTest, FailuresAreReportedWithTheirExitStatus)
{
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    struct Case {
        std::vector<std::string> args;
        const char* mode;
        int exitCode;
        const char* message;
    };
    // Several rows sit just past a limit: parameter 3 of 3, counted from 0, note 128, and 28800001
    // samples, one more than 8000 * 3600.
    const Case cases[] = {
        {{"--info"}, "null", 2, "the plug-in returned no effect"},
        {{"--info"}, "badmagic", 2, "the effect record has the magic 0x4E6F7065, not 'VstP'"},
        {{"--info"}, "crash", 3, "the plug-in crashed in its entry main: access violation 0xC0000005"},
        {{"--samples", "10"}, "crashprocess", 3, "the plug-in crashed in processReplacing: access violation"},
        {{"--editor", dir.Path("x.png")}, "noeditor", 2, "the plug-in has no editor"},
        {{"--param", "3=0.5"}, "", 1, "--param 3: the plug-in has 3 parameters"},
        {{"--block", "0"}, "", 1, "--block wants a whole number from 1 to 65536"},
        {{"--samples", "1.5"}, "", 1, "--samples wants a whole number"},
        {{"--seconds", "-1"}, "", 1, "--seconds wants a number above 0"},
        {{"--rate", "0"}, "", 1, "--rate wants a whole number of Hz from 8000 to 384000"},
        {{"--rate", "44100.5"}, "", 1, "--rate wants a whole number"},
        {{"--rate", "500000"}, "", 1, "--rate wants a whole number"},
        {{"--rate", "8000", "--samples", "28800001"}, "", 1, "longer than an hour at 8000 Hz"},
        {{"--notes", "60,100,0"}, "", 1, "expected note,velocity,start,length"},
        {{"--notes", "128,100,0,1"}, "", 1, "the note must be 0 to 127"},
        {{"--notes", "60,0,0,1"}, "", 1, "the velocity must be 1 to 127"},
        {{"--notes", "60,100,x,1"}, "", 1, "bad start"},
        {{"--notes", "60,100,0,0s"}, "", 1, "bad length"},
        {{"--notes", "60,100,0,1", "--midi", "a.mid"}, "", 1, "--notes and --midi exclude each other"},
        {{"--midi", dir.Path("none.mid")}, "", 1, "cannot open MIDI file"},
        {{"--param", "x"}, "", 1, "--param wants INDEX=VALUE"},
        {{"--out"}, "", 1, "--out needs a value"},
        {{"--loud"}, "", 1, "unknown option --loud"},
    };
    for (const Case& c : cases) {
        ProgramResult r = Host(c.args, c.mode);
        // Reads the first argument, so each row of the table needs at least one.
        std::string what = std::string(c.mode) + " " + c.args[0];
        EXPECT_EQ(r.exitCode, c.exitCode) << what << ": " << r.err;
        EXPECT_TRUE(Contains(r.err, c.message)) << what << ": " << r.err;
        EXPECT_FALSE(r.timedOut) << what;
    }

    // These bypass the fixture's Host, which would put the probe's path first. version.dll is a
    // real library of the system folder, so the missing entry is what fails there, not the file.
    const std::vector<std::pair<std::vector<std::string>, const char*>> plugins = {
        {{std::string(system) + "\\version.dll", "--info"}, "has no entry \"main\""},
        {{dir.Path("missing.dll")}, "no plug-in file"},
        {{}, "no plug-in given"},
    };
    for (const auto& p : plugins) {
        ProgramResult r = RunProgram(ToolPath("host.exe"), p.first);
        EXPECT_NE(r.exitCode, 0) << p.second;
        EXPECT_TRUE(Contains(r.err, p.second)) << r.err;
    }
}

} // namespace
