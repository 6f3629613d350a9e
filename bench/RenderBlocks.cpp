// Times what a host waits for: processReplacing of 256-sample blocks with 0, 1, 4, 8 and 16
// sounding notes, on instances made through the plug-in's entry from two schematics written
// with the project's writers: the bare voice path (MIDI input -> note-to-voice -> mix-down
// -> both outputs) and the demo's sawtooth synthesizer (oscillator, envelope, volume), and
// the load itself: CSynth::New of a schematic of about 200 components in nested modules.
// Run under Wine: wine bench_RenderBlocks.exe [blocks]
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "catalogue/Catalogue.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "engine/PlayerApp.h"
#include "engine/wiring/PluginEntry.h"
#include "platform/App.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/Sync.h"
#include "platform/vst/AEffect.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tools/demo/DemoSchematic.h"

namespace {

constexpr int kBlockSize = 256;
constexpr int kDefaultBlocks = 2000;
constexpr int kChunks = 10;
constexpr int kLoadComponents = 200;
constexpr int kLoadRuns = 20;
constexpr int kComponentsPerModule = 40;

long g_messages = 0;
int PrintMessage(const char* text, UINT type)
{
    ++g_messages;
    std::fprintf(stderr, "message: %s\n", text);
    UINT buttons = type & 0x0F;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

VstIntPtr VSTCALLBACK BenchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// ---- Render ----

ArchiveBytes VelocityArchive()
{
    SchematicBuilder b;
    BuildVelocityChain(b);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

ArchiveBytes DemoArchive()
{
    CSynth synth;
    BuildDemoSchematic(synth);
    CMemFile file;
    WriteDemoArchive(synth, file);
    return ArchiveBytes(file.GetData(), file.GetData() + file.GetLength());
}

// Note-ons for notes 48, 49, ... at velocity 100, sent through effProcessEvents as a host
// sends them before a block.
void SendNotes(AEffect* effect, int count)
{
    std::vector<VstMidiEvent> events(static_cast<size_t>(count));
    // VstEvents declares two pointers; a host allocates room for as many as it sends.
    std::vector<BYTE> list(sizeof(VstEvents) + sizeof(VstEvent*) * static_cast<size_t>(count));
    auto* header = reinterpret_cast<VstEvents*>(list.data());
    header->numEvents = count;
    header->reserved = 0;
    for (int i = 0; i < count; ++i) {
        VstMidiEvent& e = events[size_t(i)];
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.midiData[0] = char(0x90);
        e.midiData[1] = char(48 + i);
        e.midiData[2] = char(100);
        header->events[i] = reinterpret_cast<VstEvent*>(&e);
    }
    effect->dispatcher(effect, effProcessEvents, 0, 0, header, 0.0f);
}

// Answers the best chunk's ns per sample, or a negative value without an instance.
double TimeRender(const ArchiveBytes& archive, int notes, int blocks)
{
    AEffect* effect = nullptr;
    {
        ScopedSchematicFile file(archive);
        effect = RavelboxMain(&BenchHost);
    }
    if (!effect) {
        std::printf("%2d notes: no instance\n", notes);
        return -1.0;
    }
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> left(kBlockSize), right(kBlockSize);
    float* outputs[2] = {left.data(), right.data()};
    // One block before the notes compiles the outputs; one after starts the voices, so the
    // timed blocks see the steady state.
    effect->processReplacing(effect, nullptr, outputs, kBlockSize);
    if (notes > 0)
        SendNotes(effect, notes);
    effect->processReplacing(effect, nullptr, outputs, kBlockSize);

    // The blocks are timed in chunks: on a busy machine the best chunk is the engine's own
    // cost and the mean shows what the scheduler added.
    const int chunks = blocks >= kChunks ? kChunks : 1;
    const int perChunk = blocks / chunks;
    double total = 0.0, best = 1e30;
    for (int c = 0; c < chunks; ++c) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        for (int i = 0; i < perChunk; ++i)
            effect->processReplacing(effect, nullptr, outputs, kBlockSize);
        QueryPerformanceCounter(&end);
        const double ns = Seconds(start, end) * 1e9 / (double(perChunk) * kBlockSize);
        total += ns;
        best = ns < best ? ns : best;
    }
    const double mean = total / chunks;
    std::printf("%2d notes: %7.1f ns per sample (best chunk %7.1f)", notes, mean, best);
    if (notes > 0)
        std::printf(", %6.1f ns per voice-sample (best %6.1f)", mean / notes, best / notes);
    else
        std::printf("%40s", "");
    std::printf("  %4.1f%% of real time; last sample %g / %g\n", 100.0 * mean / (1e9 / 44100.0),
                double(left.back()), double(right.back()));
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return best;
}

void TimeSchematic(const char* name, const ArchiveBytes& archive, int blocks)
{
    std::printf("%s:\n", name);
    double silent = -1.0, full = -1.0;
    for (int notes : {0, 1, 4, 8, 16}) {
        const double best = TimeRender(archive, notes, blocks);
        silent = notes == 0 ? best : silent;
        full = notes == 16 ? best : full;
    }
    // The block's fixed share (locks, buffers, the outputs' own unit) cancels out here.
    if (silent >= 0.0 && full >= 0.0)
        std::printf("added by each voice (best chunks, 16 notes against none): %.1f ns per voice-sample\n",
                    (full - silent) / 16.0);
}

// Every block takes the engine mutex once per step (two input feeds, the render, the right
// channel); under Wine each take and release is a round trip to the server.
void TimeEngineMutex()
{
    const int pairs = 20000;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < pairs; ++i) {
        CSingleLock lock(&EngineMutex, true);
    }
    QueryPerformanceCounter(&end);
    const double ns = Seconds(start, end) * 1e9 / pairs;
    std::printf("EngineMutex take and release: %.0f ns (%.1f ns per sample at four per %d-sample block)\n", ns,
                4.0 * ns / kBlockSize, kBlockSize);
}

// ---- Load ----

// Math and stream types of a playable patch, each made as the level reader makes it.
const short kLoadTypes[] = {36, 37, 245, 46, 94, 45, 121, 39, 291, 292, 119, 95};

CSymbol* RecordOf(const CatalogueRow& row)
{
    return row.madeBy == MadeBy::Table ? TableRecord(row.id) : ToolboxRecord(row.key);
}

// An output and input that carry the same kind: "polyBipolarOutput" to "polyBipolarInput".
bool SameKind(CInstOutput* out, CInstInput* in)
{
    CString kind = out->m_name;
    kind.Replace("Output", "Input");
    return kind == in->m_name;
}

// Components and links of the module's level and of every level inside it.
int CountComponents(CInstModule* module, int* links = nullptr)
{
    const CInstArray& insts = module->GetSchematic()->m_insts;
    int count = insts.GetSize();
    if (links)
        *links += module->GetSchematic()->m_links.GetSize();
    for (int i = 0; i < insts.GetSize(); ++i)
        if (auto* inner = dynamic_cast<CInstModule*>(insts.GetAt(i)))
            count += CountComponents(inner, links);
    return count;
}

// The velocity chain in the root, then modules of up to kComponentsPerModule math and
// stream components, each linked to the one before it where the kinds meet.
ArchiveBytes LoadArchive(int* built)
{
    SchematicBuilder b;
    BuildVelocityChain(b);
    int count = CountComponents(b.Root());
    CInstModule* module = nullptr;
    CInst* previous = nullptr;
    int inModule = 0;
    for (int i = 0; count < kLoadComponents; ++i) {
        if (!module || inModule == kComponentsPerModule) {
            module = b.AddModule(b.Root(), 4 * (count / kComponentsPerModule), 20);
            ++count;
            inModule = 0;
            previous = nullptr;
            continue;
        }
        const CatalogueRow* row = FindCatalogueRow(kLoadTypes[size_t(i) % (sizeof kLoadTypes / sizeof kLoadTypes[0])]);
        if (!row || !row->construct)
            continue;
        CInst* inst = row->construct(&b.Synth(), module, RecordOf(*row), 2 * (inModule % 10), 4 * (inModule / 10));
        if (!inst)
            continue;
        module->GetSchematic()->AddInst(inst);
        if (previous && previous->m_outputs.GetSize() > 0 && inst->m_inputs.GetSize() > 0 &&
            SameKind(previous->GetOutput(0), inst->GetInput(0)))
            b.Link(previous, 0, inst, 0);
        previous = inst;
        ++inModule;
        ++count;
    }
    *built = count;
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

void TimeLoad()
{
    int built = 0;
    const ArchiveBytes archive = LoadArchive(&built);
    ScopedSchematicFile file(archive);
    double best = 1e30, total = 0.0;
    int loaded = 0, links = 0;
    for (int run = 0; run < kLoadRuns; ++run) {
        CSynth* synth = new CSynth;
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        try {
            synth->New();
        } catch (const CException& e) {
            std::printf("load: %s\n", e.GetErrorMessage().GetString());
        }
        QueryPerformanceCounter(&end);
        links = 0;
        loaded = synth->m_pRoot ? CountComponents(synth->m_pRoot, &links) : 0;
        delete synth;
        const double ms = Seconds(start, end) * 1e3;
        total += ms;
        best = ms < best ? ms : best;
    }
    std::printf("CSynth::New of %d components (%u bytes; %d components and %d links loaded): best %.3f ms, mean %.3f ms "
                "over %d runs\n",
                built, unsigned(archive.size()), loaded, links, best, total / kLoadRuns, kLoadRuns);
}

}  // namespace

int main(int argc, char** argv)
{
    const int blocks = argc > 1 ? std::atoi(argv[1]) : kDefaultBlocks;
    SetMessageBoxHook(&PrintMessage);
    // The start-up DllMain runs in the plug-in: COM, the SSE test, the type table, wavetables.
    AfxDllProcessAttach(GetModuleHandleA(nullptr));
    std::printf("processReplacing, %d blocks of %d samples, after one block to compile and one to start the voices\n",
                blocks, kBlockSize);
    TimeSchematic("voice path (MIDI in, note-to-voice velocity, mix-down, outputs)", VelocityArchive(), blocks);
    TimeSchematic("demo (sawtooth, envelope, volume, mix-down, outputs)", DemoArchive(), blocks);
    TimeEngineMutex();
    TimeLoad();
    if (g_messages)
        std::printf("%ld message box(es) shown\n", g_messages);
    AfxDllProcessDetach();
    return 0;
}
