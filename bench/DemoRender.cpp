// What the engine costs a host, printed side by side in one run under Wine:
// - one take and release of EngineMutex, which every audio block takes four times;
// - the fixed cost of a block with no note sounding, in ns per sample;
// - the demo schematic (tools/demo/DemoSchematic.h), loaded from its archive as the plug-in
//   loads it, with 4, 16 and 64 held voices, once clustered on one note table (voices
//   detuned within one frequency bin) and once spread over many notes (each voice its own
//   note, so up to 29 different 256 KB note tables), in voice-samples per second of wall
//   time and of thread CPU time;
// - beside it a plain C++ loop that computes the same patch from the same tables, with the
//   conversions inlined, and the ratio of the two;
// - the engine's wall time per tick of one four-voice unit, the block's cost with no note
//   taken off (the first block after the note-ons, which compiles the units, is not timed).
// It asserts nothing about time. Run under Wine: wine bench_DemoRender.exe
#include <emmintrin.h>
#include <cstdio>
#include <vector>
#include <windows.h>
#include "bench/DemoSynth.h"
#include "components/tables/WaveTables.h"
#include "engine/Pitch.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"
#include "platform/Sync.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 256;
// Every run renders at least these ticks; the checksum is taken over them, so the engine
// and the reference can be compared.
constexpr int kChecksumTicks = 5 * kRate / kBlock * kBlock;
constexpr int kFirstNote = 30;  // spread voices take notes 30, 31, ...
// The clustered voices sit in map bin 5 (note table 58): 220 Hz, detuned upward by up
// to 4 %, which stays inside the bin.
constexpr float kClusterHz = 220.0f;
constexpr float kClusterDetune = 0.04f;
// The thread times come in steps of several milliseconds, so a timed run lasts at least
// this long; of kRuns runs the fastest gives the wall figure (on a busy machine the others
// show what the scheduler added) and all of them the CPU figure.
constexpr double kLeastRunSeconds = 0.4;
constexpr int kRuns = 3;
constexpr int kMutexPairs = 20000;
constexpr int kFixedCostBlocks = 4000;

double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

double WallSeconds()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

struct Times {
    double wall = 0.0;
    double cpu = 0.0;
};

// The voices of one run: the oscillator frequency of each in cycles per tick (after the
// demo's pitch scale), and the note that starts it.
struct Layout {
    const char* name;
    bool clustered;
};

float VoiceFrequency(const Layout& layout, int voice, int voices)
{
    if (!layout.clustered)
        return LaneFrequency(kFirstNote + voice) * kDemoPitchScale;
    const float detune = 1.0f + kClusterDetune * float(voice) / float(voices);
    return kClusterHz / float(kRate) * detune;
}

// ---- The engine ----

// Note-ons for the voices; clustered voices then get their frequency in the note-to-voice
// rows before the first tick reads them (the pitch multiplier halves the row).
void StartVoices(CSynth& synth, const Layout& layout, int voices)
{
    for (int v = 0; v < voices; ++v)
        synth.MidiEvent(0x90, 0, kFirstNote + v, 100, 0);
    if (!layout.clustered)
        return;
    for (int u = 0; u < synth.m_voiceUnits.GetSize(); ++u) {
        CDynCode* unit = synth.m_voiceUnits.GetAt(u);
        for (short lane = 0; lane < kLaneCount; ++lane)
            if (unit->m_active[lane])
                unit->SetLaneFreq(lane, VoiceFrequency(layout, unit->m_notes[lane] - kFirstNote, voices) /
                                            kDemoPitchScale);
    }
}

Times RenderEngine(const CMemFile& archive, const Layout& layout, int voices, int ticks, float* checksum)
{
    DemoSynth demo(archive, kBlock);
    StartVoices(demo.synth, layout, voices);
    // The first block after the note-ons compiles the voice units: it stays out of the
    // timed part, its sample in the checksum.
    demo.Block();
    float sum = demo.left[0];
    const double cpu = CpuSeconds();
    const double wall = WallSeconds();
    for (int done = kBlock; done < ticks + kBlock; done += kBlock) {
        demo.Block();
        if (done < kChecksumTicks)
            sum += demo.left[0];
    }
    Times t;
    t.wall = WallSeconds() - wall;
    t.cpu = CpuSeconds() - cpu;
    *checksum = sum;
    return t;
}

// ---- The C++ reference ----

// Per voice the sawtooth from its note table, times the envelope's attack, decay and
// sustain, times the volume: the engine's steps, each conversion one inlined instruction
// with the processor's rounding (to nearest), as the engine's routines convert.
struct Voice {
    float increment;  // table units per tick
    float freq;       // cycles per tick
    float phase = 0.0f;
    float value = 0.0f;
    int stage = 1;    // 1 attack, 2 decay, 3 sustain
};

inline int RoundToInt(float x) { return _mm_cvtss_si32(_mm_set_ss(x)); }

Times RenderReference(const Layout& layout, int voices, int ticks, float* checksum)
{
    const float attack = float(1.0 / (double(kDemoAttack) * kRate));
    const float decay = float(1.0 / (double(kDemoDecay) * kRate));
    std::vector<Voice> v(static_cast<size_t>(voices));
    for (int i = 0; i < voices; ++i) {
        v[size_t(i)].freq = VoiceFrequency(layout, i, voices);
        v[size_t(i)].increment = v[size_t(i)].freq * 65536.0f;
    }
    const double cpu = CpuSeconds();
    const double wall = WallSeconds();
    float sum = 0.0f;
    for (int tick = 0; tick < ticks; ++tick) {
        float out = 0.0f;
        for (Voice& voice : v) {
            float p = voice.phase + voice.increment;
            if (p >= 65536.0f)
                p -= 65536.0f;
            voice.phase = p;
            const int index = RoundToInt(p) & kWaveTableMask;
            const float scaled = (voice.freq < 0.0f ? -voice.freq : voice.freq) * 1023.0f;
            const int bin = RoundToInt(scaled < 1023.0f ? scaled : 1023.0f);
            const int note = FreqToNoteMap[bin] & 127;
            const float saw = SawNoteTables[note * kWaveTableSize + index];
            if (voice.stage == 1) {
                voice.value += attack;
                if (voice.value >= 1.0f)
                    voice.stage = 2;
            } else if (voice.stage == 2) {
                voice.value -= decay;
                if (voice.value < kDemoSustain)
                    voice.stage = 3;
            }
            out += saw * voice.value * kDemoVolume;
        }
        if (tick % kBlock == 0 && tick < kChecksumTicks)
            sum += out;
    }
    Times t;
    t.wall = WallSeconds() - wall;
    t.cpu = CpuSeconds() - cpu;
    *checksum = sum;
    return t;
}

// ---- Measuring ----

// ns per voice-sample: the fastest run's wall time, and the CPU time over all runs.
struct Figures {
    double wallNs = 0.0;
    double cpuNs = 0.0;
    float checksum = 0.0f;
};

// Render(ticks, &checksum) renders that many ticks and answers their times.
template <typename Render>
Figures Measure(int voices, Render render)
{
    Figures f;
    const Times probe = render(kChecksumTicks, &f.checksum);
    int ticks = kChecksumTicks;
    if (probe.wall > 0.0 && probe.wall < kLeastRunSeconds)
        ticks = int(double(ticks) * kLeastRunSeconds / probe.wall / kBlock + 1.0) * kBlock;
    double cpu = 0.0, bestWall = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        const Times t = render(ticks, &f.checksum);
        cpu += t.cpu;
        bestWall = t.wall < bestWall ? t.wall : bestWall;
    }
    const double work = double(voices) * ticks;
    f.wallNs = bestWall * 1e9 / work;
    f.cpuNs = cpu * 1e9 / (work * kRuns);
    return f;
}

double Rate(double ns) { return ns > 0.0 ? 1e3 / ns : 0.0; }  // million voice-samples per second

void TimeEngineMutex()
{
    const double start = WallSeconds();
    for (int i = 0; i < kMutexPairs; ++i) {
        CSingleLock lock(&EngineMutex, true);
    }
    const double ns = (WallSeconds() - start) * 1e9 / kMutexPairs;
    std::printf("EngineMutex take and release: %.1f ns (%.2f ns per sample at four per %d-sample block)\n", ns,
                4.0 * ns / kBlock, kBlock);
}

// The demo with no note: the four locked steps, the outputs' own unit and the mix-down of
// no voice.
double TimeFixedCost(const CMemFile& archive)
{
    DemoSynth demo(archive, kBlock);
    double best = 1e30;
    const int chunks = 10;
    for (int c = 0; c < chunks; ++c) {
        const double start = WallSeconds();
        for (int i = 0; i < kFixedCostBlocks / chunks; ++i)
            demo.Block();
        const double ns = (WallSeconds() - start) * 1e9 / (double(kFixedCostBlocks / chunks) * kBlock);
        best = ns < best ? ns : best;
    }
    std::printf("block with no note sounding: %.1f ns per sample (best of %d chunks of %d blocks)\n", best, chunks,
                kFixedCostBlocks / chunks);
    return best;
}

// Beside the figures per voice-sample, the engine's wall time per tick of one four-voice
// unit without the block's cost with no note (noNoteNs per sample).
void TimeVoices(const CMemFile& archive, double noNoteNs)
{
    std::printf("\ndemo schematic at %d Hz, blocks of %d, runs of at least %.1f s; ns per voice-sample "
                "(million voice-samples/s)\n",
                kRate, kBlock, kLeastRunSeconds);
    std::printf("%-9s %6s | %-22s %-22s | %-22s %-22s | %-9s | %s\n", "voices", "", "engine wall", "engine CPU",
                "C++ wall", "C++ CPU", "unit-tick", "C++ time / engine time (wall, CPU)");
    const Layout layouts[] = {{"clustered", true}, {"spread", false}};
    for (const Layout& layout : layouts) {
        for (int voices : {4, 16, 64}) {
            const Figures engine = Measure(voices, [&](int ticks, float* sum) {
                return RenderEngine(archive, layout, voices, ticks, sum);
            });
            const Figures reference = Measure(voices, [&](int ticks, float* sum) {
                return RenderReference(layout, voices, ticks, sum);
            });
            std::printf("%-9s %6d | %7.2f (%7.1f)      %7.2f (%7.1f)      | %7.2f (%7.1f)      %7.2f (%7.1f)      | "
                        "%6.1f    | %5.2f, %5.2f   (checksums %g, %g)\n",
                        layout.name, voices, engine.wallNs, Rate(engine.wallNs), engine.cpuNs, Rate(engine.cpuNs),
                        reference.wallNs, Rate(reference.wallNs), reference.cpuNs, Rate(reference.cpuNs),
                        (engine.wallNs * voices - noNoteNs) * kLaneCount / voices,
                        reference.wallNs / engine.wallNs, reference.cpuNs / engine.cpuNs, double(engine.checksum),
                        double(reference.checksum));
        }
    }
}

}  // namespace

int main()
{
    if (AfxGetApp() != &theApp)
        return 1;
    CMemFile archive;
    StartDemoArchive(archive);
    TimeEngineMutex();
    TimeVoices(archive, TimeFixedCost(archive));
    AfxDllProcessDetach();
    return 0;
}
