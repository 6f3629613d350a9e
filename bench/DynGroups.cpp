// What the stream compiler buys: one patch per voice, a chain of N operators (alternately a
// product and a sum with a constant) on the note-to-voice velocity, built once as a Dyn group
// (DynIn, DynMult and DynAdd with DynFloat constants, DynOut) and once from the hand-written
// stream components (Mult and AddPoly with FloatToPoly constants). Both are written with the
// project's writers, loaded through the plug-in's entry and rendered in 256-sample blocks
// with 4, 16 and 64 held voices; printed side by side in voice-samples per CPU second of
// the rendering thread, with their ratio and the last sample of each as a check.
// It asserts nothing about time. Run under Wine: wine bench_DynGroups.exe [operators]
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "components/InstEynAdd.h"
#include "components/InstEynFloat.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOut.h"
#include "components/InstAdd.h"
#include "components/InstFloatToPoly.h"
#include "components/InstMultPoly.h"
#include "engine/wiring/PluginEntry.h"
#include "platform/MessageBox.h"
#include "platform/vst/AEffect.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kBlockSize = 256;
constexpr int kDefaultOperators = 16;
constexpr double kLeastCpuSeconds = 0.3;
constexpr float kFactor = 0.999f;
constexpr float kOffset = 0.001f;

// The program carries no trailer: each instance reports that once, and reads its schematic
// from the memory file.
int PrintMessage(const char* text, UINT)
{
    if (std::strcmp(text, "Invalid signature") != 0)
        std::fprintf(stderr, "message: %s\n", text);
    return IDOK;
}

VstIntPtr VSTCALLBACK BenchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return double((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

// The velocity chain's voice path with the operators between the note-to-voice velocity
// and the mix-down: as a Dyn group, or from the hand-written components.
ArchiveBytes ChainArchive(int operators, bool dyn)
{
    SchematicBuilder b;
    VelocityChain chain = BuildVoiceEnds(b);
    CInst* factor = nullptr;
    CInst* offset = nullptr;
    CInst* value = nullptr;
    if (dyn) {
        factor = b.Add<CInstEynFloat>(b.Root(), TableRecord(CInstEynFloat::kTypeId));
        offset = b.Add<CInstEynFloat>(b.Root(), TableRecord(CInstEynFloat::kTypeId));
        value = b.Add<CInstEynIn>(b.Root(), TableRecord(CInstEynIn::kTypeId));
    } else {
        factor = b.Add<CInstFloatToPoly>(b.Root(), ToolboxRecord("FloatToPoly"));
        offset = b.Add<CInstFloatToPoly>(b.Root(), ToolboxRecord("FloatToPoly"));
    }
    b.Link(AddNumberBox(b, kFactor), 0, factor, 0);
    b.Link(AddNumberBox(b, kOffset), 0, offset, 0);
    if (value)
        b.Link(chain.notes, CInstNoteToGF::kVelOutput, value, 0);
    for (int k = 0; k < operators; ++k) {
        const bool product = k % 2 == 0;
        CInst* op = nullptr;
        if (dyn && product)
            op = b.Add<CInstEynMult>(b.Root(), TableRecord(CInstEynMult::kTypeId));
        else if (dyn)
            op = b.Add<CInstEynAdd>(b.Root(), TableRecord(CInstEynAdd::kTypeId));
        else if (product)
            op = b.Add<CInstMultPoly>(b.Root(), ToolboxRecord("Mult"));
        else
            op = b.Add<CInstAdd>(b.Root(), ToolboxRecord("AddPoly"));
        if (value)
            b.Link(value, 0, op, 0);
        else
            b.Link(chain.notes, CInstNoteToGF::kVelOutput, op, 0);
        b.Link(product ? factor : offset, 0, op, 1);
        value = op;
    }
    if (dyn) {
        CInst* out = b.Add<CInstEynOut>(b.Root(), TableRecord(CInstEynOut::kTypeId));
        b.Link(value, 0, out, 0);
        value = out;
    }
    b.Link(value, 0, chain.mono, 0);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

void SendNotes(AEffect* effect, int count)
{
    for (int i = 0; i < count; ++i)
        SendMidi(effect, 0x90, 30 + i, 100);
}

struct Figure {
    double voiceSamplesPerCpuSecond = 0.0;
    float last = 0.0f;
};

Figure Render(const ArchiveBytes& archive, int voices)
{
    Figure figure;
    AEffect* effect = nullptr;
    {
        ScopedSchematicFile file(archive);
        effect = RavelboxMain(&BenchHost);
    }
    if (!effect)
        return figure;
    std::vector<float> left(kBlockSize), right(kBlockSize);
    float* outputs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, nullptr, outputs, kBlockSize);
    SendNotes(effect, voices);
    effect->processReplacing(effect, nullptr, outputs, kBlockSize);
    long blocks = 0;
    const double start = CpuSeconds();
    double elapsed = 0.0;
    while (elapsed < kLeastCpuSeconds) {
        for (int i = 0; i < 50; ++i)
            effect->processReplacing(effect, nullptr, outputs, kBlockSize);
        blocks += 50;
        elapsed = CpuSeconds() - start;
    }
    figure.voiceSamplesPerCpuSecond = double(blocks) * kBlockSize * voices / elapsed;
    figure.last = left.back();
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return figure;
}

}  // namespace

int main(int argc, char** argv)
{
    SetMessageBoxHook(&PrintMessage);
    const int operators = argc > 1 ? std::atoi(argv[1]) : kDefaultOperators;
    const ArchiveBytes dyn = ChainArchive(operators, true);
    const ArchiveBytes hand = ChainArchive(operators, false);
    std::printf("%d operators per voice; voice-samples per CPU second\n", operators);
    std::printf("%6s  %14s  %14s  %6s  %s\n", "voices", "Dyn group", "hand-written", "ratio", "last sample (Dyn / hand)");
    for (int voices : {4, 16, 64}) {
        const Figure d = Render(dyn, voices);
        const Figure h = Render(hand, voices);
        std::printf("%6d  %14.0f  %14.0f  %6.2f  %g / %g\n", voices, d.voiceSamplesPerCpuSecond,
                    h.voiceSamplesPerCpuSecond,
                    h.voiceSamplesPerCpuSecond > 0 ? d.voiceSamplesPerCpuSecond / h.voiceSamplesPerCpuSecond : 0.0,
                    double(d.last), double(h.last));
    }
    return 0;
}
