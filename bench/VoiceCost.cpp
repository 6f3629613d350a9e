// How the cost of one voice grows with the number of voices, printed side by side in one
// run: the demo's voice (band-limited sawtooth x envelope x volume, bench/VoiceSchematics.h)
// from the hand-written stream components and as one Dyn group, each loaded as the plug-in
// loads it and played with held notes from 36 up (every voice its own note) in 256-sample
// blocks, at 4, 16, 32, 48 and 64 voices; beside them, where the build found Debian's faust,
// the same voice compiled by faust (bench/anchor). Figures are ns of wall time per
// voice-sample: the paths take turns chunk by chunk, so that a busy spell of the machine
// falls on all of them alike, and each figure is the median of its chunks (min..max beside
// it); the last line is the growth from 16 to 64 voices.
// It asserts nothing about time. Run under Wine:
//   wine bench_VoiceCost.exe [CHUNKS [FIRST_NOTE]]
// FIRST_NOTE (36) moves every voice's note: the higher the notes, the farther each tick
// steps through its note table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>
#include <windows.h>
#include "bench/DemoSynth.h"
#include "bench/VoiceSchematics.h"
#include "platform/MessageBox.h"
#ifdef RAVELBOX_FAUST_ANCHOR
#include "bench/anchor/FaustAnchor.h"
#endif

namespace {

constexpr int kBlock = 256;
constexpr int kDefaultFirstNote = 36;
constexpr int kDefaultChunks = 15;
// Voice-samples per timed chunk: about 20 ms at 5 ns per voice-sample.
constexpr double kChunkVoiceSamples = 4.0e6;
constexpr int kSettleBlocks = 8;
const int kVoiceCounts[] = {4, 16, 32, 48, 64};
constexpr int kCounts = int(sizeof kVoiceCounts / sizeof kVoiceCounts[0]);
constexpr int kIndexOf16 = 1;
constexpr int kIndexOf64 = 4;

int PrintMessage(const char* text, UINT)
{
    std::fprintf(stderr, "message: %s\n", text);
    return IDOK;
}

double WallSeconds()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

float NoteHertz(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

// One way of playing the voices: holds more notes and renders a block, answering its first
// left sample.
class Player {
public:
    virtual ~Player() {}
    // Notes from the first note up, until `voices` are held.
    virtual void Hold(int voices) = 0;
    virtual float Block() = 0;
};

// One synth for all voice counts: every Dyn group exit of the process compiles into one
// 5,000-byte buffer, which holds only a few routines of this voice.
class EnginePlayer : public Player {
public:
    EnginePlayer(const std::vector<BYTE>& archive, int firstNote) : m_firstNote(firstNote)
    {
        CMemFile file;
        file.Write(archive.data(), UINT(archive.size()));
        m_demo.reset(new DemoSynth(file, kBlock));
    }
    void Hold(int voices) override
    {
        for (; m_held < voices; ++m_held)
            m_demo->synth.MidiEvent(0x90, 0, m_firstNote + m_held, 100, 0);
    }
    float Block() override
    {
        m_demo->Block();
        return m_demo->left[0];
    }

private:
    std::unique_ptr<DemoSynth> m_demo;
    int m_firstNote;
    int m_held = 0;
};

#ifdef RAVELBOX_FAUST_ANCHOR
class AnchorPlayer : public Player {
public:
    explicit AnchorPlayer(int firstNote) : m_firstNote(firstNote) {}
    ~AnchorPlayer() override { FreeFaustAnchor(m_anchor); }
    void Hold(int voices) override
    {
        std::vector<float> hertz;
        for (int v = 0; v < voices; ++v)
            hertz.push_back(NoteHertz(m_firstNote + v));
        FreeFaustAnchor(m_anchor);
        m_anchor = MakeFaustAnchor(voices, hertz.data());
    }
    float Block() override
    {
        RenderFaustAnchorBlock(m_anchor, m_mix.data(), kBlock);
        return m_mix[0];
    }

private:
    int m_firstNote;
    FaustAnchor* m_anchor = nullptr;
    std::vector<float> m_mix = std::vector<float>(kBlock);
};
const char* const kPathNames[] = {"hand-written", "Dyn group", "faust anchor"};
constexpr int kPaths = 3;
#else
const char* const kPathNames[] = {"hand-written", "Dyn group"};
constexpr int kPaths = 2;
#endif

struct Figure {
    double median = 0.0;
    double least = 0.0;
    double most = 0.0;
    float check = 0.0f;  // the last block's first sample
};

Figure Summary(std::vector<double> ns, float check)
{
    std::sort(ns.begin(), ns.end());
    Figure f;
    f.median = ns[ns.size() / 2];
    f.least = ns.front();
    f.most = ns.back();
    f.check = check;
    return f;
}

// All paths at one voice count, chunk by chunk in turn.
void Measure(std::unique_ptr<Player>* players, int voices, int chunks, Figure* figures)
{
    for (int p = 0; p < kPaths; ++p) {
        players[p]->Hold(voices);
        // The first block compiles the new voice units; the next ones bring the tables in.
        for (int i = 0; i < kSettleBlocks; ++i)
            players[p]->Block();
    }
    const int blocks = std::max(8, int(kChunkVoiceSamples / (double(kBlock) * voices)));
    std::vector<double> ns[kPaths];
    float check[kPaths] = {};
    for (int c = 0; c < chunks; ++c)
        for (int p = 0; p < kPaths; ++p) {
            const double start = WallSeconds();
            for (int i = 0; i < blocks; ++i)
                check[p] = players[p]->Block();
            ns[p].push_back((WallSeconds() - start) * 1e9 / (double(blocks) * kBlock * voices));
        }
    for (int p = 0; p < kPaths; ++p)
        figures[p] = Summary(ns[p], check[p]);
}

}  // namespace

int main(int argc, char** argv)
{
    SetMessageBoxHook(&PrintMessage);
    const int chunks = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : kDefaultChunks;
    const int firstNote = argc > 2 ? std::min(std::max(std::atoi(argv[2]), 0), 127 - 64) : kDefaultFirstNote;
    AfxDllProcessAttach(GetModuleHandleA(nullptr));
    std::unique_ptr<Player> players[kPaths];
    players[0].reset(new EnginePlayer(VoiceArchive(VoicePath::HandWritten), firstNote));
    players[1].reset(new EnginePlayer(VoiceArchive(VoicePath::DynGroup), firstNote));
#ifdef RAVELBOX_FAUST_ANCHOR
    players[2].reset(new AnchorPlayer(firstNote));
#endif

    std::printf("voice = sawtooth x envelope x volume, held notes from %d up, blocks of %d; ns of wall time per "
                "voice-sample, median of %d chunks (min..max)\n",
                firstNote, kBlock, chunks);
#ifndef RAVELBOX_FAUST_ANCHOR
    std::printf("(no faust anchor: faust was missing or failed when the benchmarks were configured)\n");
#endif
    std::printf("%6s", "voices");
    for (int p = 0; p < kPaths; ++p)
        std::printf(" | %-22s", kPathNames[p]);
    std::printf(" | last samples\n");
    Figure figures[kCounts][kPaths];
    for (int c = 0; c < kCounts; ++c) {
        Measure(players, kVoiceCounts[c], chunks, figures[c]);
        std::printf("%6d", kVoiceCounts[c]);
        for (int p = 0; p < kPaths; ++p)
            std::printf(" | %6.2f (%5.2f..%6.2f)", figures[c][p].median, figures[c][p].least, figures[c][p].most);
        std::printf(" |");
        for (int p = 0; p < kPaths; ++p)
            std::printf(" %g", double(figures[c][p].check));
        std::printf("\n");
    }
    std::printf("%6s", "64/16");
    for (int p = 0; p < kPaths; ++p)
        std::printf(" | x%-21.2f", figures[kIndexOf64][p].median / figures[kIndexOf16][p].median);
    std::printf("\n");
    for (auto& player : players)
        player.reset();
    AfxDllProcessDetach();
    return 0;
}
