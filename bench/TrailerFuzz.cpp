// A mutation loop over data trailers for the trailer reader and the loading of its entries.
// It makes small fixture files with the tests' trailer builder (a schematic written with the
// engine's writers, image entries, a text; two schematics), then for a number of inputs
// writes a mutated copy to a file, reads its directory and extracts its entries as the
// plug-in does at its first instance (images handed to GDI+, the schematic into the memory
// file) and loads the schematic into a synth, which it deletes again. It reports a crash
// (with the input saved beside it), an input that hangs, components left alive, and handles,
// GDI objects or heap bytes that stay behind over the run; otherwise the crash-free count.
//
// Run under Wine: wine bench_TrailerFuzz.exe [inputs] [seed]
// A saved input is loaded again, once, with: wine bench_TrailerFuzz.exe --replay FILE
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include "bench/FuzzHarness.h"
#include "catalogue/Registration.h"
#include "engine/Inst.h"
#include "engine/NamedImage.h"
#include "engine/Synth.h"
#include "engine/PlayerApp.h"
#include "platform/App.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/TrailerBuilder.h"
#include "tools/host/ResourceCounts.h"

namespace {

using Bytes = std::vector<BYTE>;

// Growth over the whole run from which the counts are reported as a leak: a handle or GDI
// object per hundred inputs, or a hundred heap bytes per input.
constexpr double kLeakPerInput = 0.01;
constexpr double kLeakHeapBytesPerInput = 100.0;
constexpr long kWarmUpInputs = 200;

// ---- Fixtures ----

std::vector<uint8_t> ReadFileBytes(const char* path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    return bytes;
}

Bytes VelocityArchive()
{
    SchematicBuilder b;
    BuildVelocityChain(b);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

// The image entries hold bytes that are no image: the reader gives such an entry a record
// of 0 by 0. Real images stay out of the inputs, since under Wine the image decoders
// themselves (inside GDI+) read past their buffers on some damaged PNG and BMP files,
// which would end the loop in code that is not the plug-in's.
std::vector<Bytes> Fixtures()
{
    const Bytes schematic = VelocityArchive();
    const Bytes text = BytesOf("a text the reader passes over");
    TrailerBuilder plain;
    plain.AddEntry("schematic.qvl", schematic);
    plain.AddEntry("knob.png", text);
    plain.AddEntry("notes.txt", text);
    TrailerBuilder twice;
    twice.AddEntry("a.bmp", text);
    twice.AddEntry("schematic.qvl", schematic);
    twice.AddEntry("b.png", schematic);
    twice.AddEntry("second.qvl", schematic);
    return {plain.Bytes(), twice.Bytes()};
}

// ---- The loop ----

struct Outcome {
    long loaded = 0;           // a directory read, its entries extracted
    long refused = 0;          // no usable directory
    long schematics = 0;       // of the loaded: a schematic read into a synth
    long archiveExceptions = 0;
    long leaks = 0;            // inputs that left components alive
};

// The images the reader appended are the process's for good; the loop gives them back, so
// that what stays behind is what the reading itself left.
void DropImages()
{
    for (int i = 0; i < ImageList.GetSize(); ++i)
        delete ImageList.GetAt(i);
    ImageList.RemoveAll();
}

void LoadOnce(const std::string& path, Outcome& outcome)
{
    if (!WriteBytes(path, std::vector<uint8_t>(g_current.begin(), g_current.end())))
        return;
    const int before = LiveComponentCount;
    if (theApp.ReadTrailer(path.c_str()) == kTrailerOk)
        ++outcome.loaded;
    else
        ++outcome.refused;
    theApp.LoadTrailerFrom(path.c_str());
    if (SchematicMemFile) {
        auto synth = std::make_unique<CSynth>();
        try {
            synth->New();
            ++outcome.schematics;
        } catch (const CArchiveException&) {
            ++outcome.archiveExceptions;
        } catch (const CException&) {
            ++outcome.archiveExceptions;
        }
        synth.reset();
        SchematicMemFile->Close();
        delete SchematicMemFile;
        SchematicMemFile = nullptr;
    }
    DropImages();
    if (ReportComponentsLeftAlive(before))
        ++outcome.leaks;
}

} // namespace

const char* const kSavedInputPattern = "fuzz-%s-%ld.dll";

int main(int argc, char** argv)
{
    const long inputs = argc > 1 ? std::atol(argv[1]) : 20000;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : unsigned(GetTickCount());
    StartFuzzProcess();
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();

    Outcome outcome;
    bool resourcesLeak = false;
    if (argc > 2 && std::string(argv[1]) == "--replay") {
        GdiplusSession gdiplus;
        std::vector<uint8_t> bytes = ReadFileBytes(argv[2]);
        g_current.assign(bytes.begin(), bytes.end());
        TempFile file("trailerfuzz");
        LoadOnce(file.Path(), outcome);
        std::printf("replayed %s: %ld loaded, %ld schematics read, %ld messages\n", argv[2], outcome.loaded,
                    outcome.schematics, long(g_messages));
        return 0;
    }
    {
        GdiplusSession gdiplus;
        TempFile file("trailerfuzz");
        const std::vector<Bytes> fixtures = Fixtures();
        // The fixtures themselves must load cleanly, and warm up what the process keeps.
        Outcome baseline;
        for (const Bytes& fixture : fixtures) {
            g_current = fixture;
            LoadOnce(file.Path(), baseline);
        }
        if (baseline.schematics != long(fixtures.size()) || g_messages != 0)
            std::printf("a fixture did not load cleanly\n");

        HANDLE watchdog = CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr);
        std::mt19937 rng(seed);
        // The counts start after the first inputs, which grow what the process keeps
        // for good (its lists' capacities, the messages' first texts).
        const long warmUp = std::min(inputs / 4, kWarmUpInputs);
        ResourceCounts before = MeasureResources();
        const DWORD start = GetTickCount();
        for (long i = 0; i < inputs; ++i) {
            if (i == warmUp)
                before = MeasureResources();
            g_current = fixtures[rng() % fixtures.size()];
            Mutate(g_current, rng);
            ++g_iteration;
            g_started = GetTickCount();
            LoadOnce(file.Path(), outcome);
            g_started = 0;
        }
        const double seconds = (GetTickCount() - start) / 1000.0;
        const ResourceCounts after = MeasureResources();
        g_done = true;
        WaitForSingleObject(watchdog, INFINITE);
        CloseHandle(watchdog);

        const double n = inputs - warmUp > 0 ? double(inputs - warmUp) : 1.0;
        const double handles = (after.handles - before.handles) / n;
        const double gdi = (after.gdiObjects - before.gdiObjects) / n;
        const double heap = double(after.heapBytes - before.heapBytes) / n;
        resourcesLeak = handles >= kLeakPerInput || gdi >= kLeakPerInput || heap >= kLeakHeapBytesPerInput;
        std::printf("seed %u: %ld mutated trailers in %.1f s: %ld loaded (%ld schematics read, %ld archive "
                    "exceptions), %ld refused, 0 crashes, 0 hangs, %ld component leaks, %ld messages\n",
                    seed, inputs, seconds, outcome.loaded, outcome.schematics, outcome.archiveExceptions,
                    outcome.refused, outcome.leaks, long(g_messages));
        std::printf("growth per input: %.3f handles, %.3f GDI objects, %.1f heap bytes%s\n", handles, gdi, heap,
                    resourcesLeak ? " (LEAK)" : "");
    }
    AfxDllProcessDetach();
    return outcome.leaks || resourcesLeak ? 1 : 0;
}
