// Counts the instructions the engine runs per sample for the demo schematic, by single
// stepping one block: wine bench_TickTrace.exe HISTOGRAM [VOICES [SAMPLES [dyn]]] plays
// VOICES held notes (4) and traces one block of SAMPLES (64) after twenty blocks that
// compile and settle the units; with "dyn" it plays the demo's voice built as one Dyn group
// (bench/VoiceSchematics.h) instead. It prints the instructions per sample and writes, per
// instruction address, how often it ran (hexadecimal address and count a line) to
// HISTOGRAM, for a look-up of the routines in the program's symbol table; the Dyn group's
// routine lies in the code buffer whose address range it prints.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <windows.h>
#include "bench/DemoSynth.h"
#include "bench/VoiceSchematics.h"
#include "engine/codegen/CodeBuffer.h"
#include "engine/codegen/DynCode.h"

namespace {
// Open addressing on the instruction address; the handler allocates nothing, since the
// traced code may hold the heap's lock.
constexpr unsigned kSlots = 1u << 16;
DWORD g_address[kSlots];
unsigned g_count[kSlots];
volatile bool g_tracing = false;
unsigned g_steps = 0;

LONG CALLBACK Step(EXCEPTION_POINTERS* info)
{
    if (info->ExceptionRecord->ExceptionCode != EXCEPTION_SINGLE_STEP)
        return EXCEPTION_CONTINUE_SEARCH;
    if (g_tracing) {
        const DWORD eip = info->ContextRecord->Eip;
        unsigned slot = (eip * 2654435761u) >> 16;
        while (g_address[slot] && g_address[slot] != eip)
            slot = (slot + 1) & (kSlots - 1);
        g_address[slot] = eip;
        ++g_count[slot];
        ++g_steps;
        info->ContextRecord->EFlags |= 0x100;  // the trap flag: stop after the next one too
    }
    return EXCEPTION_CONTINUE_EXECUTION;
}

__attribute__((noinline)) void TraceOn()
{
    g_tracing = true;
    asm volatile("pushfl\n\torl $0x100, (%%esp)\n\tpopfl" ::: "memory");
}
__attribute__((noinline)) void TraceOff() { g_tracing = false; }
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: bench_TickTrace HISTOGRAM [VOICES [SAMPLES [dyn]]]\n");
        return 1;
    }
    const int voices = argc > 2 ? std::atoi(argv[2]) : 4;
    const int samples = argc > 3 && std::atoi(argv[3]) > 0 ? std::atoi(argv[3]) : 64;
    const bool dyn = argc > 4 && std::strcmp(argv[4], "dyn") == 0;
    CMemFile demoArchive, dynArchive;
    StartDemoArchive(demoArchive);
    if (dyn) {
        const std::vector<BYTE> bytes = VoiceArchive(VoicePath::DynGroup);
        dynArchive.Write(bytes.data(), UINT(bytes.size()));
    }
    const CMemFile& archive = dyn ? dynArchive : demoArchive;
    {
        DemoSynth demo(archive, samples);
        for (int v = 0; v < voices; ++v)
            demo.synth.MidiEvent(0x90, 0, 30 + v, 100, 0);
        for (int b = 0; b < 20; ++b)
            demo.Block();
        std::printf("%d voices in %d units\n", voices, demo.synth.m_voiceUnits.GetSize());
        if (dyn)
            for (int i = 0; i < DynOutCodeBuffers().GetSize(); ++i) {
                const CCodeBuffer& code = DynOutCodeBuffers().GetAt(i);
                std::printf("Dyn group code buffer: %08lx to %08lx\n", DWORD(UINT_PTR(code.Data())),
                            DWORD(UINT_PTR(code.Data() + code.WriteIndex())));
            }
        PVOID handler = AddVectoredExceptionHandler(1, Step);
        TraceOn();
        demo.Block();
        TraceOff();
        RemoveVectoredExceptionHandler(handler);
    }
    std::printf("%u instructions in a block of %d samples: %.1f per sample\n", g_steps, samples,
                double(g_steps) / samples);
    if (FILE* f = std::fopen(argv[1], "w")) {
        for (unsigned slot = 0; slot < kSlots; ++slot)
            if (g_address[slot])
                std::fprintf(f, "%08lx %u\n", g_address[slot], g_count[slot]);
        std::fclose(f);
    }
    AfxDllProcessDetach();
    return 0;
}
