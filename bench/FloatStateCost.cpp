// What the plug-in's own floating-point state costs, and whether it should flush subnormals.
//
// 1. Per call: the state scope alone, and getParameter with it (through the effect record's
//    entry) and without it (the object's method called straight), from three host states:
//    the plug-in's own, Windows' default for a thread (53-bit x87, subnormals kept) and a
//    host's with exceptions unmasked (x87 0x1332, MXCSR 0x1900).
// 2. Per block: processReplacing of the demo's 256-sample blocks with 8 held notes, through
//    the entry (with the scope) and the object's method straight (without it).
// 3. Subnormals: 16 voices of a Dyn group that multiplies a value through a chain of DynMult
//    by 1.0, with the value normal (1e-3) or subnormal (1e-40, made in every tick from two
//    normal constants), and the demo with held notes and in the envelopes' release tail;
//    each block timed with subnormals kept and with flush-to-zero and denormals-are-zero.
// Run under Wine: wine bench_FloatStateCost.exe [blocks]
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "catalogue/Registration.h"
#include "components/InstEynFloat.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOut.h"
#include "engine/Synth.h"
#include "engine/wiring/PluginEntry.h"
#include "platform/FloatState.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/vst/AudioEffect.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tools/demo/DemoSchematic.h"

namespace {

constexpr int kBlockSize = 256;
constexpr int kDefaultBlocks = 2000;
constexpr int kChunks = 10;
constexpr int kCalls = 200000;
constexpr int kVoices = 16;
constexpr int kChain = 32;

struct HostState {
    const char* name;
    unsigned short x87;
    unsigned mxcsr;
};
const HostState kHostStates[] = {
    {"plug-in's own (x87 0x037F, MXCSR 0x9FC0)", 0x037F, 0x9FC0},
    {"Windows' default (x87 0x027F, MXCSR 0x1F80)", 0x027F, 0x1F80},
    {"unmasked (x87 0x1332, MXCSR 0x1900)", 0x1332, 0x1900},
};
constexpr unsigned kMxcsrKeeping = 0x1F80;
constexpr unsigned kMxcsrFlushing = 0x1F80 | 0x8000 | 0x0040;

int QuietMessage(const char* text, UINT)
{
    std::fprintf(stderr, "message: %s\n", text);
    return IDOK;
}

VstIntPtr VSTCALLBACK BenchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

double Now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

void LoadState(unsigned short x87, unsigned mxcsr)
{
    __asm__ volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(x87), "m"(mxcsr) : "memory");
}

// The best of kChunks chunks of f run `count` times, in ns per run.
template <typename F>
double Best(int count, F&& f)
{
    double best = 1e30;
    for (int c = 0; c < kChunks; ++c) {
        const double start = Now();
        for (int i = 0; i < count; ++i)
            f();
        const double ns = (Now() - start) * 1e9 / count;
        best = ns < best ? ns : best;
    }
    return best;
}

AEffect* MakeInstance(const ArchiveBytes& archive)
{
    ScopedSchematicFile file(archive);
    AEffect* effect = RavelboxMain(&BenchHost);
    if (effect)
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    return effect;
}

void Close(AEffect* effect)
{
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

AudioEffect* ObjectOf(AEffect* effect) { return static_cast<AudioEffect*>(effect->object); }

void SendNotes(AEffect* effect, int count, int status)
{
    for (int i = 0; i < count; ++i)
        SendMidi(effect, status, 48 + 3 * i, status == 0x90 ? 100 : 0);
}

ArchiveBytes DemoArchive()
{
    CSynth synth;
    BuildDemoSchematic(synth);
    CMemFile file;
    WriteDemoArchive(synth, file);
    return ArchiveBytes(file.GetData(), file.GetData() + file.GetLength());
}

// (value x 1e20) x 1e-20 x 1.0 x 1.0 ... (kChain times) x the velocity's lane entry, as one
// Dyn group per voice.
ArchiveBytes ChainArchive(float value)
{
    SchematicBuilder b;
    VelocityChain ends = BuildVoiceEnds(b);
    CInstModule* root = b.Root();
    auto dynValue = [&](float v) {
        auto* leaf = b.Add<CInstEynFloat>(root, TableRecord(CInstEynFloat::kTypeId));
        b.Link(AddNumberBox(b, v), 0, leaf, 0);
        return leaf;
    };
    auto* velocity = b.Add<CInstEynIn>(root, TableRecord(CInstEynIn::kTypeId));
    b.Link(ends.notes, CInstNoteToGF::kVelOutput, velocity, 0);
    // The product of two normal constants, made in every tick, so that a subnormal one is
    // not flushed when the schematic is read.
    auto* first = b.Add<CInstEynMult>(root, TableRecord(CInstEynMult::kTypeId));
    b.Link(dynValue(value * 1e20f), 0, first, 0);
    b.Link(dynValue(1e-20f), 0, first, 1);
    CInst* x = first;
    CInst* one = dynValue(1.0f);
    for (int i = 0; i < kChain; ++i) {
        auto* product = b.Add<CInstEynMult>(root, TableRecord(CInstEynMult::kTypeId));
        b.Link(x, 0, product, 0);
        b.Link(i + 1 == kChain ? static_cast<CInst*>(velocity) : one, 0, product, 1);
        x = product;
    }
    auto* exit = b.Add<CInstEynOut>(root, TableRecord(CInstEynOut::kTypeId));
    b.Link(x, 0, exit, 0);
    b.Link(exit, 0, ends.mono, 0);
    return WriteSchematicArchive(root, InstrumentHeader());
}

void TimeCalls(const ArchiveBytes& demo)
{
    AEffect* effect = MakeInstance(demo);
    if (!effect)
        return;
    AudioEffect* object = ObjectOf(effect);
    std::printf("Per call (best of %d chunks of %d calls), ns:\n", kChunks, kCalls);
    std::printf("  %-46s %8s %14s %14s %8s\n", "host state", "scope", "getParameter", "getParameter", "added");
    std::printf("  %-46s %8s %14s %14s %8s\n", "", "alone", "without scope", "through entry", "");
    for (const HostState& host : kHostStates) {
        LoadState(host.x87, host.mxcsr);
        volatile float sink = 0.0f;
        const double empty = Best(kCalls, [&] { __asm__ volatile("" : : : "memory"); });
        const double scope = Best(kCalls, [&] {
            const CPluginFloatState state;
            __asm__ volatile("" : : : "memory");
        });
        const double direct = Best(kCalls, [&] { sink = object->getParameter(0); });
        const double entry = Best(kCalls, [&] { sink = effect->getParameter(effect, 0); });
        LoadState(0x037F, 0x1F80);
        std::printf("  %-46s %8.1f %14.1f %14.1f %8.1f\n", host.name, scope - empty, direct, entry, entry - direct);
    }
    Close(effect);
}

void TimeBlocks(const ArchiveBytes& demo, int blocks)
{
    AEffect* effect = MakeInstance(demo);
    if (!effect)
        return;
    AudioEffect* object = ObjectOf(effect);
    std::vector<float> left(kBlockSize), right(kBlockSize);
    float* outputs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, nullptr, outputs, kBlockSize);
    SendNotes(effect, 8, 0x90);
    effect->processReplacing(effect, nullptr, outputs, kBlockSize);
    const int perChunk = blocks / kChunks > 0 ? blocks / kChunks : 1;
    std::printf("Per %d-sample block of the demo with 8 held notes (best of %d chunks of %d blocks), us:\n",
                kBlockSize, kChunks, perChunk);
    std::printf("  %-46s %14s %14s %8s\n", "host state", "without scope", "through entry", "added");
    for (const HostState& host : kHostStates) {
        // Without the scope the block runs in the host's state: only the plug-in's own is
        // a fair "before".
        LoadState(CPluginFloatState::kX87Control, CPluginFloatState::kMxcsr);
        const double direct = Best(perChunk, [&] { object->processReplacing(nullptr, outputs, kBlockSize); });
        LoadState(host.x87, host.mxcsr);
        const double entry = Best(perChunk, [&] { effect->processReplacing(effect, nullptr, outputs, kBlockSize); });
        LoadState(0x037F, 0x1F80);
        std::printf("  %-46s %14.2f %14.2f %8.3f\n", host.name, direct / 1000.0, entry / 1000.0,
                    (entry - direct) / 1000.0);
    }
    Close(effect);
}

// One instance's block with subnormals kept and with FTZ and DAZ, called past the entry.
void TimeSubnormals(const char* name, const ArchiveBytes& archive, int blocks, bool release)
{
    AEffect* effect = MakeInstance(archive);
    if (!effect)
        return;
    AudioEffect* object = ObjectOf(effect);
    std::vector<float> left(kBlockSize), right(kBlockSize);
    float* outputs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, nullptr, outputs, kBlockSize);
    SendNotes(effect, kVoices, 0x90);
    effect->processReplacing(effect, nullptr, outputs, kBlockSize);
    if (release) {
        // Into the release: some blocks after the note-offs.
        SendNotes(effect, kVoices, 0x80);
        for (int i = 0; i < 20; ++i)
            effect->processReplacing(effect, nullptr, outputs, kBlockSize);
    }
    const int perChunk = blocks / kChunks > 0 ? blocks / kChunks : 1;
    LoadState(CPluginFloatState::kX87Control, kMxcsrKeeping);
    const double kept = Best(perChunk, [&] { object->processReplacing(nullptr, outputs, kBlockSize); });
    const float keptLast = left.back();
    LoadState(CPluginFloatState::kX87Control, kMxcsrFlushing);
    const double flushed = Best(perChunk, [&] { object->processReplacing(nullptr, outputs, kBlockSize); });
    const float flushedLast = left.back();
    LoadState(0x037F, 0x1F80);
    std::printf("  %-44s %12.2f %12.2f   last sample %g / %g\n", name, kept / 1000.0, flushed / 1000.0,
                double(keptLast), double(flushedLast));
    Close(effect);
}

}  // namespace

int main(int argc, char** argv)
{
    const int blocks = argc > 1 ? std::atoi(argv[1]) : kDefaultBlocks;
    SetMessageBoxHook(&QuietMessage);
    // The start-up DllMain runs in the plug-in: COM, the SSE test, the type table, wavetables.
    AfxDllProcessAttach(GetModuleHandleA(nullptr));
    EnsureConnectorNames();
    RegisterToolbox();
    const ArchiveBytes demo = DemoArchive();
    TimeCalls(demo);
    TimeBlocks(demo, blocks);
    std::printf("Subnormals: %d voices, %d-sample blocks (best of %d chunks), us per block:\n", kVoices, kBlockSize,
                kChunks);
    std::printf("  %-44s %12s %12s\n", "", "kept", "FTZ+DAZ");
    TimeSubnormals("Dyn chain, constant 1e-3 (normal)", ChainArchive(1e-3f), blocks, false);
    TimeSubnormals("Dyn chain, constant 1e-40 (subnormal)", ChainArchive(1e-40f), blocks, false);
    TimeSubnormals("demo, 16 notes held", demo, blocks, false);
    TimeSubnormals("demo, 16 notes in their release tail", demo, blocks, true);
    AfxDllProcessDetach();
    return 0;
}
