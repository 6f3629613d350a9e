// A voice chain of the hand-written stream components (sine with sync, trigger and sync
// converters, cosine wrap, both delays, anchor, poly switch, unpack and pack) played twice:
// as the builder made it, and loaded from the archive that the project's writers make of
// it through the plug-in's entry. Both play the same samples, note for note.
#include <gtest/gtest.h>

#include <vector>
#include "components/InstAnchorDot.h"
#include "components/InstBSwitchPoly.h"
#include "components/InstNDelay.h"
#include "components/InstOneSampleDelay.h"
#include "components/InstPack.h"
#include "components/InstPolyToSync.h"
#include "components/InstPolyToTrig.h"
#include "components/InstSineSync.h"
#include "components/InstSyncToPoly.h"
#include "components/InstUnPack.h"
#include "components/InstWrapFuncCosine.h"
#include "engine/Synth.h"
#include "frontpanel/InstEdit.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

struct StreamChain {
    SchematicBuilder b;
    VelocityChain ends = BuildVoiceEnds(b);

    template <typename T>
    T* Table(short typeId)
    {
        return b.Add<T>(b.Root(), TableRecord(typeId));
    }
    void Link(CInst* from, int out, CInst* to, int in) { b.Link(from, out, to, in); }

    StreamChain()
    {
        CInst* freq = ends.notes;
        auto* master = Table<CInstSineSync>(310);
        Link(freq, CInstNoteToGF::kFreqOutput, master, 0);
        auto* crossing = Table<CInstPolyToTrig>(313);
        Link(master, 0, crossing, 0);
        Link(AddNumberBox(b, 0.5f), 0, crossing, 1);
        auto* slave = Table<CInstSineSync>(310);
        Link(freq, CInstNoteToGF::kFreqOutput, slave, 0);
        Link(ends.notes, CInstNoteToGF::kVelOutput, slave, 1);
        Link(crossing, 0, slave, 2);
        auto* cosine = b.Add<CInstWrapFuncCosine>(b.Root(), ToolboxRecord("WrapFuncCosine"));
        Link(slave, 0, cosine, 0);
        auto* previous = b.Add<CInstOneSampleDelay>(b.Root(), nullptr);
        Link(cosine, 0, previous, 0);
        // The delay time: 1 s (all of the first blocks silent) where the master is not below 0,
        // else none.
        auto* positive = Table<CInstPolyToSync>(311);
        Link(master, 0, positive, 0);
        auto* gate = Table<CInstSyncToPoly>(312);
        Link(positive, 0, gate, 0);
        auto* echo = Table<CInstNDelay>(151);
        Link(previous, 0, echo, 0);
        Link(gate, 0, echo, 1);
        auto* anchor = b.Add<CInstAnchorDot>(b.Root(), ToolboxRecord("AnchorDot"));
        Link(echo, 0, anchor, 0);
        auto* open = Table<CInstBSwitchPoly>(130);
        Link(anchor, 0, open, 0);
        CInstEdit* on = b.Add<CInstEdit>(b.Root(), ToolboxRecord("EditSmallBoolean"));
        on->m_text = "true";
        Link(on, 0, open, 1);
        // The lanes reversed and put back.
        auto* split = Table<CInstUnPack>(306);
        Link(open, 0, split, 0);
        auto* pack = Table<CInstPack>(305);
        for (int i = 0; i < 4; ++i)
            Link(split, 3 - i, pack, i);
        Link(pack, 0, ends.mono, 0);
    }
    std::vector<float> Render(int n) { return RenderLeft(b.Synth(), n); }
};

}  // namespace

TEST(StreamChainArchive, TheLoadedChainPlaysWhatTheBuiltOnePlays)
{
    MessageRecorder rec;
    StreamChain built;
    LoadedPlugin loaded(WriteSchematicArchive(built.b.Root(), InstrumentHeader()));
    ASSERT_NE(loaded.effect, nullptr);
    const int events[][3] = {{0, 0, 0}, {0x90, 69, 100}, {0x90, 72, 64}, {0x90, 76, 127}, {0x80, 69, 0}, {0x90, 69, 30}};
    double energy = 0;
    for (const auto& e : events) {
        if (e[0]) {
            built.b.Synth().MidiEvent(e[0], 0, e[1], e[2], 0);
            loaded.Midi(e[0], e[1], e[2]);
        }
        for (int block = 0; block < 4; ++block) {
            const std::vector<float> expected = built.Render(256);
            ASSERT_EQ(loaded.Render(256), expected) << "after event " << e[0] << " " << e[1] << ", block " << block;
            for (float v : expected)
                energy += double(v) * v;
        }
    }
    EXPECT_GT(energy, 1.0);
    for (const std::string& text : rec.Texts())
        EXPECT_EQ(text, "Invalid signature");
}
