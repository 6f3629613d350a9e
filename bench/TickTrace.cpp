// Counts the instructions the engine runs per sample for the demo schematic, by single
// stepping one stretch of blocks: every instruction's address goes to a histogram that
// TickTrace writes to the file named on the command line (address and count a line).
#include <cstdio>
#include <map>
#include <vector>
#include <windows.h>
#include "catalogue/Registration.h"
#include "engine/PlayerApp.h"
#include "engine/Synth.h"
#include "engine/codegen/DynCode.h"
#include "platform/App.h"
#include "platform/File.h"
#include "tools/demo/DemoSchematic.h"

namespace {
constexpr unsigned kSlots = 1u << 16;
DWORD g_addr[kSlots];
unsigned g_count[kSlots];
volatile bool g_tracing = false;
unsigned g_steps = 0;

LONG CALLBACK Step(EXCEPTION_POINTERS* info)
{
    if (info->ExceptionRecord->ExceptionCode != EXCEPTION_SINGLE_STEP)
        return EXCEPTION_CONTINUE_SEARCH;
    if (g_tracing) {
        const DWORD eip = info->ContextRecord->Eip;
        unsigned h = (eip * 2654435761u) >> 16;
        while (g_addr[h] && g_addr[h] != eip)
            h = (h + 1) & (kSlots - 1);
        g_addr[h] = eip;
        ++g_count[h];
        ++g_steps;
        info->ContextRecord->EFlags |= 0x100;
    }
    return EXCEPTION_CONTINUE_EXECUTION;
}

__attribute__((noinline)) void TraceOn()
{
    g_tracing = true;
    asm volatile("pushfl\n\torl $0x100, (%%esp)\n\tpopfl" ::: "memory");
}
__attribute__((noinline)) void TraceOff() { g_tracing = false; }
}

int main(int argc, char** argv)
{
    const int voices = argc > 2 ? atoi(argv[2]) : 4;
    const int samples = argc > 3 ? atoi(argv[3]) : 64;
    AfxDllProcessAttach(GetModuleHandleA(nullptr));
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    CMemFile archive;
    {
        CSynth builder;
        BuildDemoSchematic(builder);
        WriteDemoArchive(builder, archive);
    }
    archive.SeekToBegin();
    SchematicMemFile = &archive;
    CSynth synth;
    synth.New();
    SchematicMemFile = nullptr;
    std::vector<float> l(samples), r(samples);
    float* out[2] = {l.data(), r.data()};
    synth.ProcessBlock(nullptr, out, samples, BlockMode::Replacing);
    for (int v = 0; v < voices; ++v)
        synth.MidiEvent(0x90, 0, 30 + v, 100, 0);
    for (int b = 0; b < 20; ++b)
        synth.ProcessBlock(nullptr, out, samples, BlockMode::Replacing);
    std::printf("units %d\n", synth.m_voiceUnits.GetSize());
    for (int u = 0; u < synth.m_voiceUnits.GetSize(); ++u) {
        CDynCode* unit = synth.m_voiceUnits.GetAt(u);
        std::printf(" unit %d lanes", u);
        for (int lane = 0; lane < kLaneCount; ++lane)
            std::printf(" %d", int(unit->m_active[lane]));
        std::printf("\n");
    }
    AddVectoredExceptionHandler(1, Step);
    TraceOn();
    synth.ProcessBlock(nullptr, out, samples, BlockMode::Replacing);
    TraceOff();
    std::printf("steps %u per sample %.1f\n", g_steps, double(g_steps) / samples);
    if (FILE* f = std::fopen(argv[1], "w")) {
        for (unsigned h = 0; h < kSlots; ++h)
            if (g_addr[h])
                std::fprintf(f, "%08lx %u\n", g_addr[h], g_count[h]);
        std::fclose(f);
    }
    AfxDllProcessDetach();
    return 0;
}
