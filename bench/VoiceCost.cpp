// How the cost of one voice grows with the number of voices, printed side by side in one
// run: the demo's voice (band-limited sawtooth x envelope x volume, bench/VoiceSchematics.h)
// from the hand-written stream components and as one Dyn group, each loaded as the plug-in
// loads it and played with held notes from 36 up (every voice its own note) in 256-sample
// blocks, at 4, 16, 32, 48 and 64 voices; beside them, where the build found Debian's faust,
// the same voice compiled by faust (bench/anchor). Figures are ns of wall time per
// voice-sample, the median of several timed chunks (the other runs of a busy machine show
// in the spread, min..max), and the growth from 16 to 64 voices.
// It asserts nothing about time. Run under Wine: wine bench_VoiceCost.exe [chunks]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <windows.h>
#include "bench/DemoSynth.h"
#include "bench/VoiceSchematics.h"
#include "engine/codegen/DynCode.h"
#include "platform/MessageBox.h"
#ifdef RAVELBOX_FAUST_ANCHOR
#include "bench/anchor/FaustAnchor.h"
#endif

namespace {

constexpr int kBlock = 256;
constexpr int kFirstNote = 36;
constexpr int kDefaultChunks = 9;
// Voice-samples per timed chunk: about 40 ms at 10 ns per voice-sample.
constexpr double kChunkVoiceSamples = 4.0e6;
constexpr int kSettleBlocks = 8;
const int kVoiceCounts[] = {4, 16, 32, 48, 64};
constexpr int kCounts = int(sizeof kVoiceCounts / sizeof kVoiceCounts[0]);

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

struct Figure {
    double median = 0.0;
    double least = 0.0;
    double most = 0.0;
    float check = 0.0f;  // the last block's first sample
};

int ChunkBlocks(int voices) { return std::max(8, int(kChunkVoiceSamples / (double(kBlock) * voices))); }

// Times `chunks` chunks of `block()` calls; ns per voice-sample.
template <typename Block>
Figure TimeChunks(int voices, int chunks, Block block)
{
    const int blocks = ChunkBlocks(voices);
    std::vector<double> ns;
    for (int c = 0; c < chunks; ++c) {
        const double start = WallSeconds();
        for (int i = 0; i < blocks; ++i)
            block();
        ns.push_back((WallSeconds() - start) * 1e9 / (double(blocks) * kBlock * voices));
    }
    std::sort(ns.begin(), ns.end());
    Figure f;
    f.median = ns[ns.size() / 2];
    f.least = ns.front();
    f.most = ns.back();
    return f;
}

Figure TimeEngine(const std::vector<BYTE>& archive, int voices, int chunks)
{
    CMemFile file;
    file.Write(archive.data(), UINT(archive.size()));
    DemoSynth demo(file, kBlock);
    for (int v = 0; v < voices; ++v)
        demo.synth.MidiEvent(0x90, 0, (getenv("FIRST_NOTE") ? atoi(getenv("FIRST_NOTE")) : kFirstNote) + v, 100, 0);
    // The first block compiles the voice units; the next ones bring the tables in.
    for (int i = 0; i < kSettleBlocks; ++i)
        demo.Block();
    if (getenv("PROBE_UNITS"))
        for (int u = 0; u < demo.synth.m_voiceUnits.GetSize(); ++u)
            std::fprintf(stderr, "unit %d data %p\n", u, (void*)demo.synth.m_voiceUnits.GetAt(u)->m_pData);
    Figure f = TimeChunks(voices, chunks, [&] { demo.Block(); });
    f.check = demo.left[0];
    return f;
}

#ifdef RAVELBOX_FAUST_ANCHOR
Figure TimeAnchor(int voices, int chunks)
{
    std::vector<float> hertz;
    for (int v = 0; v < voices; ++v)
        hertz.push_back(440.0f * std::pow(2.0f, float(kFirstNote + v - 69) / 12.0f));
    FaustAnchor* anchor = MakeFaustAnchor(voices, hertz.data());
    std::vector<float> mix(kBlock);
    for (int i = 0; i < kSettleBlocks; ++i)
        RenderFaustAnchorBlock(anchor, mix.data(), kBlock);
    Figure f = TimeChunks(voices, chunks, [&] { RenderFaustAnchorBlock(anchor, mix.data(), kBlock); });
    f.check = mix[0];
    FreeFaustAnchor(anchor);
    return f;
}
constexpr int kPaths = 3;
#else
constexpr int kPaths = 2;
#endif

const char* const kPathNames[] = {"hand-written", "Dyn group", "faust anchor"};

void PrintCell(const Figure& f) { std::printf(" | %6.2f (%5.2f..%6.2f)", f.median, f.least, f.most); }

}  // namespace

int main(int argc, char** argv)
{
    SetMessageBoxHook(&PrintMessage);
    const int chunks = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : kDefaultChunks;
    AfxDllProcessAttach(GetModuleHandleA(nullptr));
    const std::vector<BYTE> archives[2] = {VoiceArchive(VoicePath::HandWritten), VoiceArchive(VoicePath::DynGroup)};

    std::printf("voice = sawtooth x envelope x volume, held notes from %d up, blocks of %d; ns of wall time per "
                "voice-sample, median of %d chunks (min..max)\n",
                kFirstNote, kBlock, chunks);
#ifndef RAVELBOX_FAUST_ANCHOR
    std::printf("(faust was not found when the benchmarks were configured: no anchor column)\n");
#endif
    std::printf("%6s", "voices");
    for (int p = 0; p < kPaths; ++p)
        std::printf(" | %-21s", kPathNames[p]);
    std::printf(" | last samples\n");
    Figure figures[kCounts][kPaths];
    for (int c = 0; c < kCounts; ++c) {
        const int voices = kVoiceCounts[c];
        for (int p = 0; p < kPaths; ++p)
            figures[c][p] = p < 2 ? TimeEngine(archives[p], voices, chunks)
#ifdef RAVELBOX_FAUST_ANCHOR
                                  : TimeAnchor(voices, chunks);
#else
                                  : Figure();
#endif
        std::printf("%6d", voices);
        for (int p = 0; p < kPaths; ++p)
            PrintCell(figures[c][p]);
        std::printf(" |");
        for (int p = 0; p < kPaths; ++p)
            std::printf(" %g", double(figures[c][p].check));
        std::printf("\n");
    }
    // kVoiceCounts[1] is 16 voices, kVoiceCounts[4] 64.
    std::printf("%6s", "64/16");
    for (int p = 0; p < kPaths; ++p)
        std::printf(" | x%-20.2f", figures[4][p].median / figures[1][p].median);
    std::printf("\n");
    AfxDllProcessDetach();
    return 0;
}
