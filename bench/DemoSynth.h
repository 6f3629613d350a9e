// The demo schematic as the benchmarks play it: registered and written to an archive as
// the plug-in's trailer holds it, and read back into a synth with its outputs compiled.
#pragma once
#include <vector>
#include <windows.h>
#include "catalogue/Registration.h"
#include "engine/Synth.h"
#include "engine/PlayerApp.h"
#include "platform/App.h"
#include "platform/File.h"
#include "tools/demo/DemoSchematic.h"

// Attaches the library, registers the toolbox and writes the demo's archive.
inline void StartDemoArchive(CMemFile& archive)
{
    AfxDllProcessAttach(GetModuleHandleA(nullptr));
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    CSynth builder;
    BuildDemoSchematic(builder);
    WriteDemoArchive(builder, archive);
}

// A synth read from the archive as the plug-in reads it, rendering blocks of `length`.
struct DemoSynth {
    DemoSynth(const CMemFile& archive, int length) : length(length)
    {
        CMemFile copy;
        copy.Write(archive.GetData(), UINT(archive.GetLength()));
        copy.SeekToBegin();
        SchematicMemFile = &copy;
        synth.New();
        SchematicMemFile = nullptr;
        Block();  // compiles on the first sample
    }
    void Block() { synth.ProcessBlock(nullptr, outputs, length, BlockMode::Replacing); }

    int length;
    CSynth synth;
    std::vector<float> left = std::vector<float>(size_t(length));
    std::vector<float> right = std::vector<float>(size_t(length));
    float* outputs[2] = {left.data(), right.data()};
};
