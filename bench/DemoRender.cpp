// Renders 10 seconds of the demo schematic (tools/demo/DemoSchematic.h), loaded from its
// archive as the plug-in loads it, with 4, 16 and 64 held voices, and reports voice-samples
// per CPU second. Beside it, a plain C++ loop computes the same patch (the same note tables,
// phase steps and envelope) as the reference; both figures and their ratio are printed.
// Run under Wine: wine bench_DemoRender.exe
#include <cmath>
#include <cstdio>
#include <vector>
#include <windows.h>
#include "catalogue/Registration.h"
#include "components/InstNoteToGF.h"
#include "components/tables/WaveTables.h"
#include "engine/PlayerApp.h"
#include "engine/Synth.h"
#include "platform/App.h"
#include "platform/File.h"
#include "tools/demo/DemoSchematic.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 10;
constexpr int kBlock = 256;
constexpr int kFirstNote = 30;  // 64 voices take notes 30 to 93, each its own lane
// Each figure is measured over repeated runs until this much CPU time has gone by, since
// the thread times come in steps of several milliseconds.
constexpr double kLeastCpuSeconds = 1.0;

double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

int NoteOfVoice(int v) { return kFirstNote + v; }

// The plug-in's own path: the archive into the schematic file, a synth reading it.
double RenderDemo(const CMemFile& archive, int voices, float* checksum)
{
    CMemFile copy;
    copy.Write(archive.GetData(), UINT(archive.GetLength()));
    copy.SeekToBegin();
    SchematicMemFile = &copy;
    CSynth synth;
    synth.New();
    SchematicMemFile = nullptr;

    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    synth.ProcessBlock(nullptr, outputs, kBlock, BlockMode::Replacing);  // compiles on the first sample
    for (int v = 0; v < voices; ++v)
        synth.MidiEvent(0x90, 0, NoteOfVoice(v), 100, 0);

    const double start = CpuSeconds();
    float sum = 0.0f;
    for (int done = 0; done < kSeconds * kRate; done += kBlock) {
        synth.ProcessBlock(nullptr, outputs, kBlock, BlockMode::Replacing);
        sum += left[0];
    }
    *checksum = sum;
    return CpuSeconds() - start;
}

// The same patch in plain C++: per voice the sawtooth of the halved voice frequency from
// its note table, times the envelope's attack, decay and sustain, times the volume.
struct Voice {
    float increment;  // table units per tick
    float freq;       // cycles per tick
    float phase = 0.0f;
    float value = 0.0f;
    int stage = 1;    // 1 attack, 2 decay, 3 sustain
};

double RenderReference(int voices, float* checksum)
{
    const float attack = float(1.0 / (double(kDemoAttack) * kRate));
    const float decay = float(1.0 / (double(kDemoDecay) * kRate));
    std::vector<Voice> v(static_cast<size_t>(voices));
    for (int i = 0; i < voices; ++i) {
        v[size_t(i)].freq = CInstNoteToGF::LaneFrequency(NoteOfVoice(i)) * kDemoPitchScale;
        v[size_t(i)].increment = v[size_t(i)].freq * 65536.0f;
    }
    const double start = CpuSeconds();
    float sum = 0.0f;
    for (int tick = 0; tick < kSeconds * kRate; ++tick) {
        float out = 0.0f;
        for (Voice& voice : v) {
            float p = voice.phase + voice.increment;
            if (p >= 65536.0f)
                p -= 65536.0f;
            voice.phase = p;
            const int index = int(std::lrint(p)) & kWaveTableMask;
            const int bin = int(std::lrint(std::fmin(std::fabs(voice.freq) * 1023.0f, 1023.0f)));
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
        if (tick % kBlock == 0)
            sum += out;
    }
    *checksum = sum;
    return CpuSeconds() - start;
}

}  // namespace

int main()
{
    if (AfxGetApp() != &theApp)
        return 1;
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
    std::printf("demo schematic, %d s at %d Hz, blocks of %d\n", kSeconds, kRate, kBlock);
    std::printf("%6s %22s %22s %8s\n", "voices", "engine voice-samples/s", "C++ voice-samples/s", "ratio");
    for (int voices : {4, 16, 64}) {
        float engineSum = 0.0f, referenceSum = 0.0f;
        const double work = double(voices) * kSeconds * kRate;
        double engine = 0.0, reference = 0.0;
        int engineRuns = 0, referenceRuns = 0;
        while (engine < kLeastCpuSeconds && engineRuns < 100) {
            engine += RenderDemo(archive, voices, &engineSum);
            ++engineRuns;
        }
        while (reference < kLeastCpuSeconds && referenceRuns < 1000) {
            reference += RenderReference(voices, &referenceSum);
            ++referenceRuns;
        }
        const double engineRate = engine > 0.0 ? work * engineRuns / engine : 0.0;
        const double referenceRate = reference > 0.0 ? work * referenceRuns / reference : 0.0;
        std::printf("%6d %22.0f %22.0f %8.2f   (checksums %g, %g)\n", voices, engineRate, referenceRate,
                    referenceRate > 0.0 ? engineRate / referenceRate : 0.0, double(engineSum), double(referenceSum));
    }
    AfxDllProcessDetach();
    return 0;
}
