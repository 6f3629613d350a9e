// A Dyn synth played end to end through the plug-in's entry: the schematic written with the
// project's writers and loaded from its archive; MIDI through the dispatcher into the note-to-
// voice component; per voice a Dyn group (entry, phase accumulator with its delay loop, sine
// table, envelope, product) whose exit the mix-down adopts; both outputs play it. Smaller
// voice groups: a loop through the exit, entries that get no routine, and a release too slow
// for its level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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
#include "components/InstPolyToSync.h"
#include "components/InstSyncToPoly.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/Synth.h"
#include "engine/wiring/VstSynth.h"
#include "platform/vst/AEffect.h"
#include "tests/components/DynPatch.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/SignalMeasures.h"

namespace {

constexpr int kBlock = 256;

// Per voice a sine (half the lane frequency is cycles per tick) times an envelope.
struct SineSynth : DynPatch {
    SineSynth(float attack, float decay, float sustain, float release)
    {
        CInst* step = Op<CInstEynMult>(FrequencyEntry(), Value(0.5f));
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
        Exit(Op<CInstEynMult>(sine, envelope));
    }
};

using Plugin = LoadedPlugin;

// The test program carries no trailer; the schematic came from the memory file.
void ExpectOnlyTheSignatureMessage(const MessageRecorder& rec)
{
    for (const std::string& text : rec.Texts())
        EXPECT_EQ(text, "Invalid signature");
}

constexpr double kNoteStep = 440.0 / 22050.0;  // the lane frequency of note 69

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
    ExpectOnlyTheSignatureMessage(rec);
}

TEST(DynSynth, EveryInstanceOfAGroupVoiceSoundsWhenTheirRoutinesPassOneCodeBuffer)
{
    // A voice's routine takes about a fifth of a code buffer: twelve instances of the plug-in,
    // held together or opened one after another, take three buffers between them.
    constexpr int kInstances = 12;
    const struct {
        const char* name;
        bool together;
    } cases[] = {
        {"held together", true},
        {"opened one after another", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder rec;
        SineSynth patch(0.001f, 0.01f, 0.5f, 0.01f);
        const ArchiveBytes archive = patch.Archive();
        std::vector<std::unique_ptr<Plugin>> plugins;
        for (int i = 0; i < kInstances; ++i) {
            SCOPED_TRACE(i);
            std::unique_ptr<Plugin> plugin(new Plugin(archive));
            ASSERT_NE(plugin->effect, nullptr);
            plugin->Render(kBlock);
            plugin->Midi(0x90, 69, 100);
            const std::vector<float> held = plugin->Render(4410);
            EXPECT_NEAR(Peak(held, 2000, held.size()), 0.5, 0.01);
            if (c.together)
                plugins.push_back(std::move(plugin));
        }
        // The earlier instances' routines still run after the later ones were written.
        for (size_t i = 0; i < plugins.size(); ++i) {
            SCOPED_TRACE(i);
            const std::vector<float> held = plugins[i]->Render(kBlock);
            EXPECT_NEAR(Peak(held, 0, held.size()), 0.5, 0.01);
        }
        ExpectOnlyTheSignatureMessage(rec);
    }
}

TEST(DynSynth, AnExitFedBackIntoItsOwnGroupCountsFromItsLastResult)
{
    // Each tick the voice adds its lane frequency to the group's result of the tick before.
    MessageRecorder rec;
    DynPatch patch;
    auto* loop = patch.Dyn<CInstEynIn>();
    CInstEynOut* out = patch.Exit(patch.Op<CInstEynAdd>(loop, patch.FrequencyEntry()));
    patch.b.Link(out, 0, loop, 0);
    Plugin plugin(patch.Archive());
    ASSERT_NE(plugin.effect, nullptr);
    plugin.Render(kBlock);
    plugin.Midi(0x90, 69, 100);
    const std::vector<float> ramp = plugin.Render(kBlock);
    for (size_t k : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(kBlock - 1)})
        EXPECT_NEAR(ramp[k], double(k + 1) * kNoteStep, 1e-5 * double(k + 1)) << "sample " << k;
    ExpectOnlyTheSignatureMessage(rec);
}

TEST(DynSynth, AnEntryWithoutARoutineAddsNothing)
{
    // The voice plays its lane frequency plus what the entry gives.
    const struct {
        const char* name;
        bool converters;
    } cases[] = {
        {"unlinked entry", false},
        {"sync to poly behind poly to sync", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder rec;
        DynPatch patch;
        auto* entry = patch.Dyn<CInstEynIn>();
        if (c.converters) {
            auto* toSync = patch.Dyn<CInstPolyToSync>();
            auto* fromSync = patch.Dyn<CInstSyncToPoly>();
            patch.b.Link(patch.ends.notes, CInstNoteToGF::kFreqOutput, toSync, 0);
            patch.b.Link(toSync, 0, fromSync, 0);
            patch.b.Link(fromSync, 0, entry, 0);
        }
        patch.Exit(patch.Op<CInstEynAdd>(entry, patch.FrequencyEntry()));
        Plugin plugin(patch.Archive());
        ASSERT_NE(plugin.effect, nullptr);
        plugin.Render(kBlock);
        plugin.Midi(0x90, 69, 100);
        const std::vector<float> played = plugin.Render(kBlock);
        for (size_t k : {size_t(0), size_t(kBlock - 1)})
            EXPECT_NEAR(played[k], kNoteStep, 1e-6) << "sample " << k;
        ExpectOnlyTheSignatureMessage(rec);
    }
}

TEST(DynSynth, AVoiceReleasedWithAStepTooSmallForItsLevelStillEnds)
{
    // Sustain 0.001 and a release of 1 s give a step of 2.3e-8 per tick, released in the
    // attack at a level of about 0.68, where a float step is 6e-8: about 22 million ticks.
    SineSynth patch(0.01f, 0.01f, 0.001f, 1.0f);
    Plugin plugin(patch.Archive());
    ASSERT_NE(plugin.effect, nullptr);
    plugin.Render(kBlock);
    plugin.Midi(0x90, 69, 100);
    plugin.Render(300);
    plugin.Midi(0x80, 69, 0);
    ASSERT_EQ(plugin.Synth().m_voiceUnits.GetSize(), 1);
    const long long samples = plugin.RenderUntilNoVoiceUnit(40000000);
    EXPECT_GT(samples, 0) << "the released voice's unit is never freed";
}
