// A Dyn synth played end to end through the plug-in's entry: the schematic written with the
// project's writers and loaded from its archive; MIDI through the dispatcher into the note-to-
// voice component; per voice a Dyn group (entry, phase accumulator with its delay loop, sine
// table, envelope, product) whose exit the mix-down adopts; both outputs play it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "components/InstEynADSR.h"
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOut.h"
#include "components/InstEynTable.h"
#include "components/InstEynToInt.h"
#include "components/InstEynWrap.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/Synth.h"
#include "engine/wiring/VstSynth.h"
#include "platform/vst/AEffect.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/SignalMeasures.h"

namespace {

constexpr int kBlock = 256;

VstIntPtr VSTCALLBACK Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The number boxes, the note-to-voice component and the group, as the schematic holds them.
struct SineSynth {
    SchematicBuilder b;

    template <typename T>
    T* Dyn()
    {
        return b.Add<T>(b.Root(), TableRecord(T::kTypeId));
    }
    CInst* Value(float value)
    {
        CInstEynFloat* leaf = Dyn<CInstEynFloat>();
        b.Link(AddNumberBox(b, value), 0, leaf, 0);
        return leaf;
    }
    template <typename T>
    CInst* Op(CInst* x, CInst* y)
    {
        T* op = Dyn<T>();
        b.Link(x, 0, op, 0);
        b.Link(y, 0, op, 1);
        return op;
    }

    SineSynth(float attack, float decay, float sustain, float release)
    {
        const VelocityChain ends = BuildVoiceEnds(b);

        // The lane frequency is Hz / 22050: half of it is cycles per tick.
        auto* frequency = Dyn<CInstEynIn>();
        b.Link(ends.notes, CInstNoteToGF::kFreqOutput, frequency, 0);
        CInst* step = Op<CInstEynMult>(frequency, Value(0.5f));
        auto* previous = Dyn<CInstEynDelay>();
        CInst* phase = Op<CInstEynWrap>(Op<CInstEynAdd>(previous, step), Value(1.0f));
        b.Link(phase, 0, previous, 0);
        auto* index = Dyn<CInstEynToInt>();
        b.Link(Op<CInstEynMult>(phase, Value(65536.0f)), 0, index, 0);
        auto* sine = b.Add<CInstEynTable>(b.Root(), TableRecord(172));
        b.Link(index, 0, sine, 0);
        auto* envelope = Dyn<CInstEynADSR>();
        const float times[4] = {attack, decay, sustain, release};
        for (int i = 0; i < 4; ++i)
            b.Link(AddNumberBox(b, times[i]), 0, envelope, i);
        auto* out = Dyn<CInstEynOut>();
        b.Link(Op<CInstEynMult>(sine, envelope), 0, out, 0);
        b.Link(out, 0, ends.mono, 0);
    }

    ArchiveBytes Archive() { return WriteSchematicArchive(b.Root(), InstrumentHeader()); }
};

struct Plugin {
    AEffect* effect = nullptr;
    explicit Plugin(const ArchiveBytes& archive)
    {
        ScopedSchematicFile file(archive);
        effect = RavelboxMain(&Host);
    }
    ~Plugin()
    {
        if (effect)
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    CSynth& Synth() { return *static_cast<VstSynth*>(static_cast<AudioEffect*>(effect->object))->m_pSynth; }
    void Midi(int status, int note, int velocity) { SendMidi(effect, status, note, velocity); }
    // n samples in host blocks; the left channel, checked against the right one.
    std::vector<float> Render(int n)
    {
        std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
        for (int at = 0; at < n; at += kBlock) {
            float* outputs[2] = {left.data() + at, right.data() + at};
            effect->processReplacing(effect, nullptr, outputs, n - at < kBlock ? n - at : kBlock);
        }
        EXPECT_EQ(left, right);
        return left;
    }
};

}  // namespace

TEST(DynSynth, ANotePlaysThroughTheEntryAndItsVoiceEnds)
{
    MessageRecorder rec;
    SineSynth patch(0.001f, 0.01f, 0.5f, 0.01f);
    Plugin plugin(patch.Archive());
    ASSERT_NE(plugin.effect, nullptr);
    EXPECT_EQ(Peak(plugin.Render(kBlock), 0, kBlock), 0.0) << "silence before a note";

    plugin.Midi(0x90, 69, 100);
    ASSERT_EQ(plugin.Synth().m_voiceUnits.GetSize(), 1) << "the mix-down adopted the group's unit";
    const std::vector<float> held = plugin.Render(44100 / 4);
    EXPECT_NEAR(Frequency(held, 2000, held.size()), 440.0, 1.0);
    EXPECT_NEAR(Peak(held, 2000, held.size()), 0.5, 0.01) << "the sine at the sustain level";
    EXPECT_GT(Peak(held, 0, 100), 0.6) << "the attack rises above the sustain level";

    // A second note shares the unit; the sum has both.
    plugin.Midi(0x90, 76, 100);
    EXPECT_EQ(plugin.Synth().m_voiceUnits.GetSize(), 1);
    const std::vector<float> chord = plugin.Render(4410);
    EXPECT_GT(Peak(chord, 1000, chord.size()), 0.7);

    plugin.Midi(0x80, 69, 0);
    plugin.Midi(0x80, 76, 0);
    const std::vector<float> released = plugin.Render(44100 / 10);
    // A 10 ms release from the sustain level takes 441 ticks.
    EXPECT_GT(Peak(released, 0, 100), 0.2);
    EXPECT_EQ(Peak(released, 700, released.size()), 0.0) << "silent once the release is over";
    EXPECT_EQ(plugin.Synth().m_voiceUnits.GetSize(), 0) << "the ended voices' unit was released";
    // The test program carries no trailer; the schematic came from the memory file.
    for (const std::string& text : rec.Texts())
        EXPECT_EQ(text, "Invalid signature");
}
