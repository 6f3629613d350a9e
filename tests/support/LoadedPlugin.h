// A plug-in instance made through the entry point from a schematic archive in the memory
// file, with a host callback that answers only the version; MIDI through the dispatcher and
// blocks through processReplacing.
#pragma once
#include <vector>
#include "platform/vst/AEffect.h"
#include "tests/support/SchematicArchive.h"

class CSynth;

class LoadedPlugin {
public:
    explicit LoadedPlugin(const ArchiveBytes& archive);
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    CSynth& Synth();
    void Midi(int status, int note, int velocity);
    // n samples in host blocks of 256; the left channel, checked against the right one.
    std::vector<float> Render(int n);
    // Renders blocks until the synth holds no voice unit; the samples that took, or -1 when
    // a unit is still there after `most`.
    long long RenderUntilNoVoiceUnit(long long most);

    AEffect* effect = nullptr;
};
