// End to end through the synth's render loop: a MIDI note takes a voice, the note-to-voice
// frequency drives a sawtooth, the envelope shapes it, the product is mixed down and both
// outputs play it; after the note-off the release ends the voice and its unit goes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "components/InstADSR.h"
#include "components/InstGen.h"
#include "components/InstMultPoly.h"
#include "engine/Synth.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/SignalMeasures.h"

namespace {

constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;
constexpr int kBlock = 256;

struct SawPatch {
    SchematicBuilder b;
    VelocityChain chain;
    CInstGen* saw = nullptr;
    CInstADSR* envelope = nullptr;
    CInstMultPoly* mult = nullptr;
    CRecordingInst* times[4] = {};

    // attack, decay, sustain, release
    SawPatch(float a, float d, float s, float r)
    {
        CInstModule* root = b.Root();
        chain.midi = b.Add<CInstMidiExtIn>(root, ToolboxRecord("MidiExtIn"));
        chain.notes = b.Add<CInstNoteToGF>(root, TableRecord(CInstNoteToGF::kTypeId));
        chain.mono = b.Add<CInstPolyToMono>(root, ToolboxRecord("PolyToMono"));
        chain.left = b.Add<CInstLeftOut>(root, ToolboxRecord("LeftOut"));
        chain.right = b.Add<CInstRightOut>(root, ToolboxRecord("RightOut"));
        b.Link(chain.midi, 0, chain.notes, 0);
        b.Link(chain.mono, 0, chain.left, 0);
        b.Link(chain.mono, 0, chain.right, 0);
        b.Synth().m_pMidiTarget = chain.midi;
        b.Synth().m_pLeftOut = chain.left;
        b.Synth().m_pRightOut = chain.right;
        saw = b.Add<CInstGen>(root, ToolboxRecord("GenSawtooth"));
        envelope = b.Add<CInstADSR>(root, ToolboxRecord("ADSR"));
        mult = b.Add<CInstMultPoly>(root, ToolboxRecord("Mult"));
        const float values[4] = {a, d, s, r};
        for (int i = 0; i < 4; ++i) {
            times[i] = b.Add<CRecordingInst>(root, b.Record("Time", {}, {"floatOutput"}));
            times[i]->m_floatAnswer = values[i];
            b.Link(times[i], 0, envelope, i);
        }
        b.Link(chain.notes, CInstNoteToGF::kFreqOutput, saw, 0);
        b.Link(saw, 0, mult, 0);
        b.Link(envelope, 0, mult, 1);
        b.Link(mult, 0, chain.mono, 0);
    }
    // Renders n samples (in blocks of 256) and answers the left channel; the right one
    // must be the same.
    std::vector<float> Render(int n)
    {
        std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
        for (int at = 0; at < n; at += kBlock) {
            int count = n - at < kBlock ? n - at : kBlock;
            RenderReplacing(b.Synth(), count, left.data() + at, right.data() + at);
        }
        EXPECT_EQ(left, right);
        return left;
    }
};

}  // namespace

TEST(PlayedNote, ASawtoothNoteWithItsEnvelopeFromNoteOnToTheEndOfTheVoice)
{
    SawPatch patch(0.01f, 0.1f, 0.5f, 0.05f);
    EXPECT_EQ(Peak(patch.Render(kBlock), 0, kBlock), 0.0) << "silence before a note";

    patch.b.Synth().MidiEvent(kNoteOn, 0, 69, 100, 0);
    ASSERT_EQ(patch.b.Synth().m_voiceUnits.GetSize(), 1) << "the mix-down adopted the note's unit";
    const std::vector<float> held = patch.Render(44100 / 2);

    // The note-to-voice frequency is Hz / 22050, the oscillator's cycles per tick at
    // 44,100 ticks: wired straight, note 69 sounds an octave up.
    EXPECT_NEAR(Frequency(held, 8000, 22000), 880.0, 2.0);
    // The envelope: rising through the attack (10 ms), down to the sustain level.
    EXPECT_LT(Peak(held, 0, 50), Peak(held, 300, 450));
    EXPECT_GT(Peak(held, 300, 600), 0.3);
    const double sustained = Peak(held, 15000, 22000);
    EXPECT_GT(sustained, 0.15);
    EXPECT_LT(sustained, Peak(held, 300, 600));

    patch.b.Synth().MidiEvent(kNoteOff, 0, 69, 0, 0);
    const std::vector<float> released = patch.Render(44100 / 10);
    // A 50 ms release from the sustain level of 0.5 takes about 1,100 ticks.
    EXPECT_GT(Peak(released, 0, 200), 0.05);
    EXPECT_EQ(Peak(released, 1300, released.size()), 0.0) << "silent once the release is over";
    EXPECT_EQ(patch.b.Synth().m_voiceUnits.GetSize(), 0) << "the ended voice's unit was released";
}

TEST(PlayedNote, FourNotesShareOneUnitAndAFifthTakesAnother)
{
    SawPatch patch(0.001f, 0.1f, 1.0f, 0.001f);
    patch.Render(kBlock);
    for (int note : {48, 52, 55, 60})
        patch.b.Synth().MidiEvent(kNoteOn, 0, note, 100, 0);
    EXPECT_EQ(patch.b.Synth().m_voiceUnits.GetSize(), 1);
    patch.b.Synth().MidiEvent(kNoteOn, 0, 64, 100, 0);
    EXPECT_EQ(patch.b.Synth().m_voiceUnits.GetSize(), 2);
    const std::vector<float> chord = patch.Render(4410);
    EXPECT_GT(Peak(chord, 1000, 4410), 1.0) << "five voices add up";
    for (int note : {48, 52, 55, 60, 64})
        patch.b.Synth().MidiEvent(kNoteOff, 0, note, 0, 0);
    const std::vector<float> after = patch.Render(2 * kBlock);
    EXPECT_EQ(Peak(after, kBlock, after.size()), 0.0);
    EXPECT_EQ(patch.b.Synth().m_voiceUnits.GetSize(), 0);
}
