// The demo as the demo script makes it: makedemo writes the schematic, the packer puts it
// into a copy of the plug-in and the host plays a phrase into a WAV file, whose pitches
// and envelopes are checked here, together with the volume host parameter; the host's
// picture of the editor shows the demo's front panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include "tests/support/GdiplusSession.h"
#include "tests/support/RunProgram.h"
#include "tests/tools/WaveReader.h"
#include "tools/demo/DemoPanel.h"
#include "tools/demo/DemoSchematic.h"

namespace {

constexpr int kRate = 44100;

std::string PluginPath() { return ToolPath("..\\RavelboxVST2.dll"); }

// makedemo's schematic packed into a copy of the plug-in, in the folder.
std::string MakeDemoPlugin(const ScratchFolder& folder)
{
    const std::string qvl = folder.Path("demo.qvl");
    const std::string dll = folder.Path("RavelboxDemo.dll");
    ProgramResult made = RunProgram(ToolPath("makedemo.exe"), {qvl});
    EXPECT_EQ(0, made.exitCode) << made.out << made.err;
    ProgramResult packed = RunProgram(ToolPath("pack.exe"), {PluginPath(), dll, "schematic.qvl=" + qvl});
    EXPECT_EQ(0, packed.exitCode) << packed.out << packed.err;
    return dll;
}

// The host's WAV file of the notes; both channels play the mix-down, the first is kept.
Wave PlayWave(const std::string& dll, const ScratchFolder& folder, const std::string& notes, double seconds,
              const std::vector<std::string>& extra = {})
{
    const std::string wav = folder.Path("out.wav");
    std::vector<std::string> args = {dll, "--notes", notes, "--seconds", std::to_string(seconds), "--out", wav};
    args.insert(args.end(), extra.begin(), extra.end());
    ProgramResult r = RunProgram(ToolPath("host.exe"), args);
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    Wave wave;
    EXPECT_TRUE(ReadWave(wav, wave));
    if (wave.samples.size() != 2)
        return {};
    EXPECT_EQ(wave.samples[0], wave.samples[1]) << "both outputs play the mix-down";
    wave.samples.pop_back();
    return wave;
}

std::vector<float> Play(const std::string& dll, const ScratchFolder& folder, const std::string& notes, double seconds,
                        const std::vector<std::string>& extra = {})
{
    Wave wave = PlayWave(dll, folder, notes, seconds, extra);
    return wave.samples.empty() ? std::vector<float>() : wave.samples[0];
}

size_t At(double seconds) { return size_t(seconds * kRate); }

double Peak(const std::vector<float>& s, double from, double to)
{
    double peak = 0.0;
    for (size_t i = At(from); i < At(to) && i < s.size(); ++i)
        peak = std::fmax(peak, std::fabs(double(s[i])));
    return peak;
}

// The first sample from `from` on that is not silent; the size when there is none.
size_t FirstSound(const std::vector<float>& s, size_t from)
{
    while (from < s.size() && s[from] == 0.0f)
        ++from;
    return from;
}

// Cycles per sample of s[from..to) from the sawtooth's jumps (one upward zero crossing
// per cycle); 0 with fewer than two.
double CyclesPerSample(const std::vector<float>& s, size_t from, size_t to)
{
    int jumps = 0;
    size_t first = 0, last = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            if (jumps++ == 0)
                first = i;
            last = i;
        }
    return jumps > 1 ? double(jumps - 1) / double(last - first) : 0.0;
}

// Hz at 44,100 samples a second.
double Pitch(const std::vector<float>& s, double from, double to) { return kRate * CyclesPerSample(s, At(from), At(to)); }

// The last sample that is not silent, plus one; 0 when all are.
size_t SoundEnd(const std::vector<float>& s)
{
    size_t end = s.size();
    while (end > 0 && s[end - 1] == 0.0f)
        --end;
    return end;
}

}  // namespace

TEST(Demo, APhraseOfSawtoothNotesAtConcertPitchWithTheirEnvelopes)
{
    if (ReadBytes(PluginPath()).empty())
        GTEST_SKIP() << "plug-in not built at " << PluginPath();
    ScratchFolder folder;
    const std::string dll = MakeDemoPlugin(folder);
    // Four notes of 0.3 s, each ended before the next; events start at the block (of 256
    // samples) that they fall in.
    const std::vector<float> s = Play(dll, folder, "60,100,0.1,0.3:64,100,0.6,0.3:69,100,1.1,0.3:72,100,1.6,0.3", 2.2);
    ASSERT_EQ(At(2.2), s.size());

    struct Note {
        double start;
        double hz;
    };
    const Note notes[] = {{0.1, 261.63}, {0.6, 329.63}, {1.1, 440.0}, {1.6, 523.25}};
    EXPECT_EQ(Peak(s, 0.0, 0.09), 0.0) << "silence before the first note";
    for (const Note& n : notes) {
        SCOPED_TRACE(n.hz);
        EXPECT_NEAR(Pitch(s, n.start + 0.05, n.start + 0.28), n.hz, n.hz * 0.003);
        // The note begins with the block it falls in: its first sound.
        const size_t onset = FirstSound(s, At(n.start - 0.01));
        ASSERT_LT(onset, At(n.start + 0.001));
        const double begun = double(onset) / kRate;
        // Attack of 5 ms, then the decay towards the sustain level over the held note.
        const double early = Peak(s, begun, begun + 0.001);
        const double top = Peak(s, begun + 0.004, begun + 0.03);
        const double held = Peak(s, n.start + 0.25, n.start + 0.29);
        EXPECT_LT(early, 0.5 * top) << "rising";
        EXPECT_GT(top, 0.15);
        EXPECT_LT(held, 0.8 * top) << "decaying";
        EXPECT_GT(held, 0.25 * top) << "sustained";
        // Release after the note-off: from the sustain level of 0.4 in 0.1 s.
        EXPECT_GT(Peak(s, n.start + 0.31, n.start + 0.33), 0.1 * top);
        EXPECT_LT(Peak(s, n.start + 0.36, n.start + 0.38), held);
        EXPECT_EQ(Peak(s, n.start + 0.42, n.start + 0.49), 0.0) << "the voice has ended";
    }
    EXPECT_EQ(Peak(s, 2.05, 2.2), 0.0);
}

TEST(Demo, ANoteAtTheStartSoundsInTheFirstBlock)
{
    if (ReadBytes(PluginPath()).empty())
        GTEST_SKIP() << "plug-in not built at " << PluginPath();
    ScratchFolder folder;
    const std::string dll = MakeDemoPlugin(folder);
    // The host sends the note right before its first block of 256 samples.
    const std::vector<float> s = Play(dll, folder, "60,100,0,0.3", 0.5);
    ASSERT_EQ(At(0.5), s.size());
    EXPECT_LT(FirstSound(s, 0), 256u) << "the note sounds from the first block";
    EXPECT_NEAR(Pitch(s, 0.05, 0.28), 261.63, 261.63 * 0.003);
    EXPECT_GT(Peak(s, 0.004, 0.03), 0.15);
}

// The plug-in renders the same samples whatever rate the host runs at: a host at 48,000 Hz
// plays them faster, so the note sounds higher and every time is shorter by 48,000/44,100.
// The note is placed in samples, the same for both renderings; its pitch is read from the
// WAV file with the rate of its header.
TEST(Demo, AtAHostRateOf48000TheSameSamplesSoundHigherAndShorter)
{
    if (ReadBytes(PluginPath()).empty())
        GTEST_SKIP() << "plug-in not built at " << PluginPath();
    ScratchFolder folder;
    const std::string dll = MakeDemoPlugin(folder);
    // Note 69 (440 Hz) from sample 4410 for 13230 samples, 0.6 s at each rate.
    const std::string notes = "69,100,4410s,13230s";
    const Wave at44 = PlayWave(dll, folder, notes, 0.6, {"--rate", "44100"});
    const Wave at48 = PlayWave(dll, folder, notes, 0.6, {"--rate", "48000"});
    ASSERT_EQ(1u, at44.samples.size());
    ASSERT_EQ(1u, at48.samples.size());
    EXPECT_EQ(44100, at44.rate);
    EXPECT_EQ(48000, at48.rate);
    const std::vector<float>& s44 = at44.samples[0];
    const std::vector<float>& s48 = at48.samples[0];
    ASSERT_EQ(26460u, s44.size());
    ASSERT_EQ(28800u, s48.size());
    EXPECT_TRUE(std::equal(s44.begin(), s44.end(), s48.begin())) << "the same samples at both rates";
    EXPECT_EQ(0.0, Peak(s48, 0.6, 1.0)) << "silence after the samples of 0.6 s at 44,100 Hz";

    // Over the held note (samples 6615 to 16758): cycles per sample times the header's rate.
    const double hz44 = at44.rate * CyclesPerSample(s44, 6615, 16758);
    const double hz48 = at48.rate * CyclesPerSample(s48, 6615, 16758);
    EXPECT_NEAR(hz44, 440.0, 440.0 * 0.003);
    EXPECT_NEAR(hz48, 440.0 * 48000 / 44100, 440.0 * 0.003);
    EXPECT_NEAR(hz48 / hz44, 48000.0 / 44100.0, 1e-9);
    EXPECT_NEAR(12.0 * std::log2(hz48 / hz44), 1.468, 0.001) << "semitones higher";
    // The note with its release lasts as many samples at both rates, so fewer seconds at 48,000.
    const size_t end = SoundEnd(s44);
    EXPECT_GT(end, 17640u + 2000u) << "the release follows the note-off";
    EXPECT_EQ(end, SoundEnd(s48));
}

TEST(Demo, TheVolumeParameterScalesTheSound)
{
    if (ReadBytes(PluginPath()).empty())
        GTEST_SKIP() << "plug-in not built at " << PluginPath();
    ScratchFolder folder;
    const std::string dll = MakeDemoPlugin(folder);
    ProgramResult info = RunProgram(ToolPath("host.exe"), {dll, "--info"});
    EXPECT_NE(std::string::npos, info.out.find("parameter 0:    name \"Volume\"")) << info.out;
    const std::vector<float> full = Play(dll, folder, "57,100,0.05,0.3", 0.5);
    const std::vector<float> half = Play(dll, folder, "57,100,0.05,0.3", 0.5, {"--param", "0=" + std::to_string(kDemoVolume / 2)});
    ASSERT_EQ(full.size(), half.size());
    ASSERT_GT(Peak(full, 0.0, 0.5), 0.1);
    for (size_t i = 0; i < full.size(); ++i)
        ASSERT_NEAR(half[i], full[i] / 2, 1e-6) << "sample " << i;
}

// The host's picture of the demo's editor: makedemo's plug-in loaded through its entry,
// its editor opened, idled, saved as a PNG and closed.
class EditorPicture {
public:
    EditorPicture()
    {
        const std::string dll = MakeDemoPlugin(m_folder);
        const std::string png = m_folder.Path("editor.png");
        ProgramResult r = RunProgram(ToolPath("host.exe"), {dll, "--editor", png});
        EXPECT_EQ(0, r.exitCode) << r.out << r.err;
        m_hostOut = r.out;
        std::wstring widePath(png.begin(), png.end());
        m_image.reset(new Gdiplus::Bitmap(widePath.c_str()));
    }
    bool Loaded() const { return m_image->GetLastStatus() == Gdiplus::Ok; }
    const std::string& HostOut() const { return m_hostOut; }
    Gdiplus::ARGB Pixel(int x, int y)
    {
        Gdiplus::Color c;
        m_image->GetPixel(x, y, &c);
        return c.GetValue() | 0xFF000000u;
    }
    // Pixels near the colour in the rectangle.
    int Count(int x, int y, int w, int h, Gdiplus::ARGB colour, int tolerance)
    {
        int n = 0;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px)
                n += ColorsNear(Pixel(px, py), colour, tolerance);
        return n;
    }
    // Pixels in the rectangle whose every channel is at least the level: the panel's
    // texts are light on its dark colours.
    int Light(int x, int y, int w, int h, int level)
    {
        int n = 0;
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px) {
                const Gdiplus::ARGB c = Pixel(px, py);
                n += int(c >> 16 & 0xFF) >= level && int(c >> 8 & 0xFF) >= level && int(c & 0xFF) >= level;
            }
        return n;
    }

private:
    GdiplusSession m_gdiplus; // before the image, which it outlives
    ScratchFolder m_folder;
    std::string m_hostOut;
    std::unique_ptr<Gdiplus::Bitmap> m_image;
};

// The panel view makes the editor 75 x 50 grid units at 8 pixels a unit and shows the
// front panel under the banner, not the schematic on its grey grid: a dark fill, a titled
// bar, the envelope's values and the volume's as text, and a knob of arcs whose pointer is
// turned by the volume.
TEST(Demo, TheEditorShowsTheFrontPanel)
{
    if (ReadBytes(PluginPath()).empty())
        GTEST_SKIP() << "plug-in not built at " << PluginPath();
    EditorPicture picture;
    ASSERT_TRUE(picture.Loaded());
    EXPECT_NE(std::string::npos, picture.HostOut().find("editor: 600 x 400 pixels")) << picture.HostOut();
    auto pixel = [&picture](int x, int y) { return picture.Pixel(x, y); };
    auto count = [&picture](int x, int y, int w, int h, Gdiplus::ARGB colour, int tolerance) {
        return picture.Count(x, y, w, h, colour, tolerance);
    };
    int grey = 0;
    int bannerGrey = 0;
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < 600; x += 3) {
            if (y < 9 && x < 60)
                bannerGrey += ColorsNear(pixel(x, y), 0xFF808080, 4);
            else
                grey += ColorsNear(pixel(x, y), 0xFFC4C4C4, 3);
        }
    EXPECT_EQ(0, grey) << "no schematic background";
    EXPECT_GT(bannerGrey, 5) << "the banner";

    const int zoom = kDemoPanelGridSize;
    EXPECT_TRUE(ColorsNear(pixel(300, 395), kDemoPanelColour, 4)) << std::hex << pixel(300, 395);
    EXPECT_TRUE(ColorsNear(pixel(40, 30), kDemoTitleBarColour, 4)) << std::hex << pixel(40, 30);
    EXPECT_GT(count(150, 8, 300, 48, 0xFFFFFFFF, 40), 100) << "the title";
    // The envelope's values and the volume's, white, right of their names and under the knob.
    EXPECT_GT(count(20 * zoom, 15 * zoom, 19 * zoom, 4 * zoom, 0xFFFFFFFF, 40), 30) << "the attack time";
    EXPECT_GT(count(20 * zoom, 36 * zoom, 19 * zoom, 4 * zoom, 0xFFFFFFFF, 40), 30) << "the release time";
    EXPECT_GT(count(45 * zoom, 39 * zoom, 28 * zoom, 4 * zoom, 0xFFFFFFFF, 40), 30) << "the volume";

    // The knob: the volume's arc from the lower left over the top, the track beyond it.
    const int cx = int(kDemoKnobX * zoom), cy = int(kDemoKnobY * zoom);
    const int radius = int(kDemoKnobRadius * zoom);
    EXPECT_GT(count(cx - 3, cy - radius - 3, 7, 7, kDemoValueArcColour, 24), 4) << "the volume's arc at the top";
    EXPECT_GT(count(cx + radius - 3, cy - 3, 7, 7, kDemoTrackColour, 12), 4) << "the track at the right";
    // The pointer, turned clockwise from straight up by 270 x 0.7 - 135 = 54 degrees.
    const double turn = (kDemoKnobSweep * kDemoVolume - kDemoKnobSweep / 2) * 3.14159265358979 / 180.0;
    const double along = 5.5 * zoom;
    const int px = cx + int(std::lround(along * std::sin(turn))), py = cy - int(std::lround(along * std::cos(turn)));
    EXPECT_GT(count(px - 2, py - 2, 5, 5, kDemoPointerColour, 40), 3) << "the pointer at " << px << "," << py;
    EXPECT_EQ(0, count(cx - 2, cy - int(along) - 2, 5, 5, kDemoPointerColour, 40)) << "no pointer straight up";
}

// Every text of the panel and the banner line shows where the panel places it, also in a
// Wine prefix that has no "Arial" (the tests "tools_without_arial"): the banner in white
// on its grey box at the top left, the title, the two headings, the envelope's names and
// values and the volume's value, each light on the dark panel.
TEST(Demo, TheEditorShowsEveryTextOfThePanelAndTheBanner)
{
    if (ReadBytes(PluginPath()).empty())
        GTEST_SKIP() << "plug-in not built at " << PluginPath();
    EditorPicture picture;
    ASSERT_TRUE(picture.Loaded());
    {
        GdiplusSession gdiplus;
        EXPECT_EQ(!InPlainPrefix(), Gdiplus::FontFamily(L"Arial", nullptr).IsAvailable() != FALSE)
            << "\"Arial\" is missing in the plain prefix only";
    }
    // The banner's 10-pixel line, about 160 pixels long, above the title bar.
    EXPECT_GT(picture.Count(0, 0, 60, 10, 0xFF808080, 4), 100) << "the banner's box";
    EXPECT_GT(picture.Count(0, 0, 80, 12, 0xFFFFFFFF, 60), 30) << "the banner's first letters";
    EXPECT_GT(picture.Count(80, 0, 80, 12, 0xFFFFFFFF, 60), 30) << "the banner's last letters";

    // Regions in grid units (8 pixels each), from the panel's layout.
    struct Text {
        const char* what;
        float x, y, w, h;
        int level; // the darkest channel of the text's colour, less a margin
    };
    const Text texts[] = {
        {"title", 1, 1, 73, 6, 200},
        {"heading ENVELOPE", 3, 10, 36, 2, 150},
        {"heading VOLUME", 45, 10, 27, 2, 150},
        {"name Attack", 4, 15, 16, 4, 150},
        {"name Decay", 4, 22, 16, 4, 150},
        {"name Sustain", 4, 29, 16, 4, 150},
        {"name Release", 4, 36, 16, 4, 150},
        {"value of the attack", 20, 15, 19, 4, 200},
        {"value of the decay", 20, 22, 19, 4, 200},
        {"value of the sustain", 20, 29, 19, 4, 200},
        {"value of the release", 20, 36, 19, 4, 200},
        {"value of the volume", 45, 39, 28, 4, 200},
    };
    const int zoom = kDemoPanelGridSize;
    for (const Text& t : texts)
        EXPECT_GT(picture.Light(int(t.x * zoom), int(t.y * zoom), int(t.w * zoom), int(t.h * zoom), t.level), 15)
            << t.what;
    // Nothing as light between the sections, where no text is.
    EXPECT_EQ(0, picture.Light(41 * zoom, 9 * zoom, 3 * zoom, 38 * zoom, 150));
}
