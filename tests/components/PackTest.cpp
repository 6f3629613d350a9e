// Pack and UnPack: their real routines over probe inputs, one build per unit, the pair in
// both orders, and a voice's poly stream through UnPack and Pack to the mix-down.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>
#include "components/InstPack.h"
#include "components/InstUnPack.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

using Row = std::array<float, 4>;

// The fixture `f` must stay the first member: the initializers of `pack` and `unpack` add their
// components through it, and members are initialized in declaration order. Both start unlinked, so
// each test wires only what it needs.
struct PackRig {
    StreamFixture f;
    CInstPack* pack = f.Add<CInstPack>(TableRecord(CInstPack::kTypeId));
    CInstUnPack* unpack = f.Add<CInstUnPack>(TableRecord(CInstUnPack::kTypeId));

    // Each call adds a new source component with a single output; its row can be changed later
    // through SetRow().
    CStreamProbe* Probe(Row row)
    {
        CStreamProbe* probe = f.Add<CStreamProbe>(f.Builder().Record("Probe", {}, {"monoBipolarOutput"}));
        probe->SetRow(row);
        return probe;
    }
    // Asks for one output in the fixture's current unit. When UnPack writes nothing, the closure
    // keeps its initial zeros, which the refusal tests rely on.
    CCodeClosure UnPackOutput(int output)
    {
        CCodeClosure closure;
        unpack->GetPointersLeft(f.Unit(), &closure.code, &closure.data, output);
        return closure;
    }
};

} // namespace

TEST(Pack, LaneIOfTheResultIsLaneIOfInputI)
{
    PackRig r;
    CStreamProbe* one = r.Probe({1, 1, 1, 1});
    CStreamProbe* two = r.Probe({2, 2, 2, 2});
    // Four different lanes show which one Pack takes: input 3 must contribute 7, its lane 3, and
    // not 4.
    CStreamProbe* four = r.Probe({4, 5, 6, 7});
    r.f.Builder().Link(one, 0, r.pack, 0);
    r.f.Builder().Link(two, 0, r.pack, 1);
    r.f.Builder().Link(four, 0, r.pack, 3);  // input 2 unlinked

    const CCodeClosure closure = r.f.Pull(r.pack);
    ASSERT_NE(closure.code, 0u);
    const DWORD data = closure.data;
    // With stamp -1 in a new block, the first tick carries a different stamp and so computes,
    // where an equal stamp would just return the stored row.
    EXPECT_EQ(BlockWord(data, PACK_STAMP), 0xFFFFFFFFu);
    // An int of -1 has all bits set, so an AND with mask i keeps lane i's float bit for bit and
    // turns the other three lanes into 0.0.
    const std::array<int, 4> masks[] = {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, -1}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(BlockInts(data, PACK_LANE_MASKS + 16 * i), masks[i]) << i;
    // The closure slot of unlinked input 2 stays zero, and its lane comes out as 0 below.
    EXPECT_EQ(BlockWord(data, PACK_CLOSURES + 2 * PACK_CLOSURE_STEP), 0u);

    // Taken before the tick, which then runs with this same value, as LastStamp() confirms below.
    // The repeated call needs it to ask for the same tick again.
    const DWORD stamp = r.f.NextStamp();
    EXPECT_EQ(r.f.Tick(closure), (Row{1, 2, 0, 7}));
    // Asked again in the same tick it answers its result row and calls nothing.
    EXPECT_EQ(RunClosure(&closure, stamp), (Row{1, 2, 0, 7}));
    EXPECT_EQ(one->Calls(), 1u);
    EXPECT_EQ(four->LastStamp(), stamp);
    // The new row shows only because the next tick brings a new stamp; of its four values just
    // lane 3, -11, reaches the result.
    four->SetRow({-8, -9, -10, -11});
    EXPECT_EQ(r.f.Tick(closure), (Row{1, 2, 0, -11}));
    EXPECT_EQ(r.pack->GetSpeedLeft(0, 0), 2);
}

TEST(Pack, BuildsOncePerUnit)
{
    PackRig r;
    CStreamProbe* one = r.Probe({1, 1, 1, 1});
    r.f.Builder().Link(one, 0, r.pack, 0);
    const CCodeClosure first = r.f.Pull(r.pack);
    EXPECT_EQ(r.f.Pull(r.pack).data, first.data);
    CCodeClosure otherIndex;
    r.pack->GetPointersLeft(r.f.Unit(), &otherIndex.code, &otherIndex.data, 3);  // the index is not looked at
    EXPECT_EQ(otherIndex.data, first.data);
    EXPECT_EQ(one->m_pointerRequests, 1);

    // The new unit becomes the fixture's current one, so the next pull builds a second block and
    // asks the probe for its pointers again.
    CDynCode* second = r.f.NewUnit();
    const CCodeClosure again = r.f.Pull(r.pack);
    EXPECT_NE(again.data, 0u);
    EXPECT_EQ(one->m_pointerRequests, 2);
    EXPECT_EQ(second->m_modules.GetSize(), 1);
}

TEST(UnPack, OutputICarriesLaneIInEveryLane)
{
    PackRig r;
    CStreamProbe* source = r.f.Probe(2, 0.0f);
    source->SetRow({0.1f, 0.2f, 0.3f, 0.4f});
    r.f.Link(source, r.unpack, 0);
    const float lanes[] = {0.1f, 0.2f, 0.3f, 0.4f};
    CCodeClosure outputs[4];
    for (int i = 0; i < 4; ++i) {
        outputs[i] = r.UnPackOutput(i);
        ASSERT_NE(outputs[i].code, 0u);
    }
    EXPECT_EQ(source->m_pointerRequests, 4);  // each output asks the input itself
    const DWORD stamp = r.f.NextStamp();
    for (int i = 0; i < 4; ++i) {
        const Row row = RunClosure(&outputs[i], stamp);
        EXPECT_EQ(row, (Row{lanes[i], lanes[i], lanes[i], lanes[i]})) << i;
    }
    EXPECT_EQ(source->Calls(), 4u);  // the probe has no stamp check; a real producer computes once
    EXPECT_EQ(r.unpack->GetSpeedLeft(0, 0), -1);

    // Without a unit the last closure, building nothing; other indices get nothing.
    CCodeClosure last;
    // Output 3 was the last one built, yet index 2 answers outputs[2]: the closure is remembered
    // per output.
    r.unpack->GetPointersLeft(nullptr, &last.code, &last.data, 2);
    EXPECT_EQ(last.data, outputs[2].data);
    CCodeClosure none;
    // Index 4 is one past the last output; the closure stays zero and the source is not asked a
    // fifth time.
    r.unpack->GetPointersLeft(r.f.Unit(), &none.code, &none.data, 4);
    EXPECT_EQ(none.code, 0u);
    EXPECT_EQ(source->m_pointerRequests, 4);
}

TEST(UnPack, UnlinkedGivesZeroOnEveryOutput)
{
    PackRig r;
    for (int i = 0; i < 4; ++i) {
        // Even with no input linked the closure must have code that can be run, since it is called
        // here without a check.
        const CCodeClosure closure = r.UnPackOutput(i);
        EXPECT_EQ(RunClosure(&closure, 5), (Row{0, 0, 0, 0})) << i;
    }
}

TEST(PackAndUnPack, ThePairGivesBackLaneIOfInputI)
{
    PackRig r;
    // All sixteen values differ, so a swapped input or lane would show. The diagonal is expected
    // back: 1, 20, 300 and 4000.
    const Row rows[] = {{1, 10, 100, 1000}, {2, 20, 200, 2000}, {3, 30, 300, 3000}, {4, 40, 400, 4000}};
    for (int i = 0; i < 4; ++i)
        r.f.Builder().Link(r.Probe(rows[i]), 0, r.pack, i);
    r.f.Builder().Link(r.pack, 0, r.unpack, 0);
    // All four outputs run under one stamp, so Pack computes for the first and answers the other
    // three from its stored row.
    const DWORD stamp = r.f.NextStamp();
    for (int i = 0; i < 4; ++i) {
        const CCodeClosure closure = r.UnPackOutput(i);
        const float lane = rows[i][size_t(i)];
        EXPECT_EQ(RunClosure(&closure, stamp), (Row{lane, lane, lane, lane})) << i;
    }

    // And the other way round: UnPack's four outputs packed again give the poly stream back.
    PackRig back;
    // UnPack spreads 0.5 over all lanes of output 0 and Pack keeps only lane 0 of it; the other
    // three follow likewise, which rebuilds the row.
    CStreamProbe* poly = back.f.Probe(2, 0.0f);
    poly->SetRow({0.5f, -0.25f, 0.125f, 8.0f});
    back.f.Link(poly, back.unpack, 0);
    for (int i = 0; i < 4; ++i)
        back.f.Builder().Link(back.unpack, i, back.pack, i);
    EXPECT_EQ(back.f.Tick(back.f.Pull(back.pack)), (Row{0.5f, -0.25f, 0.125f, 8.0f}));
}

TEST(PackAndUnPack, AVoiceTravelsThroughThePairToTheMixDown)
{
    // MIDI input -> note-to-voice velocity -> UnPack -> Pack -> mix-down -> both outputs.
    SchematicBuilder b;
    CInstModule* root = b.Root();
    auto* midi = b.Add<CInstMidiExtIn>(root, ToolboxRecord("MidiExtIn"));
    auto* notes = b.Add<CInstNoteToGF>(root, TableRecord(CInstNoteToGF::kTypeId));
    auto* unpack = b.Add<CInstUnPack>(root, TableRecord(CInstUnPack::kTypeId));
    auto* pack = b.Add<CInstPack>(root, TableRecord(CInstPack::kTypeId));
    auto* mono = b.Add<CInstPolyToMono>(root, ToolboxRecord("PolyToMono"));
    auto* left = b.Add<CInstLeftOut>(root, ToolboxRecord("LeftOut"));
    auto* right = b.Add<CInstRightOut>(root, ToolboxRecord("RightOut"));
    b.Link(midi, 0, notes, 0);
    b.Link(notes, CInstNoteToGF::kVelOutput, unpack, 0);
    for (int i = 0; i < 4; ++i)
        b.Link(unpack, i, pack, i);
    b.Link(pack, 0, mono, 0);
    b.Link(mono, 0, left, 0);
    b.Link(mono, 0, right, 0);
    b.Synth().m_pMidiTarget = midi;
    b.Synth().m_pLeftOut = left;
    b.Synth().m_pRightOut = right;

    float l[32], rr[32];
    // Rendering before the notes builds the mix-down's block. Without it the mix-down would adopt
    // nothing, and an unadopted unit is released at once.
    RenderReplacing(b.Synth(), 32, l, rr);
    // Both notes fit into the four lanes of one unit. Their velocities become 127/127 = 1.0 and
    // 64/127 = 0.503937, and the mix-down adds them to 1.503937.
    b.Synth().MidiEvent(0x90, 0, 60, 127, 0);
    b.Synth().MidiEvent(0x90, 0, 64, 64, 0);
    ASSERT_EQ(b.Synth().m_voiceUnits.GetSize(), 1);  // adopted through the pair
    RenderReplacing(b.Synth(), 32, l, rr);
    EXPECT_NEAR(1.5039370, l[31], 1e-6);  // what the velocities give without the pair
    EXPECT_EQ(l[31], rr[31]);
    b.Synth().MidiEvent(0x80, 0, 60, 0, 0);
    b.Synth().MidiEvent(0x80, 0, 64, 0, 0);
    RenderReplacing(b.Synth(), 32, l, rr);
    // The second render overwrites `l`, so the silence checked below comes from a block that
    // follows a whole block with both gates closed.
    RenderReplacing(b.Synth(), 32, l, rr);
    EXPECT_EQ(b.Synth().m_voiceUnits.GetSize(), 0);
    EXPECT_EQ(l[31], 0.0f);
}

TEST(PackAndUnPack, AUnitWithoutRoomGetsNoClosure)
{
    PackRig r;
    // Pack's four lane masks alone take 64 bytes, twice the 32 left here.
    r.f.Unit()->codeSize = kUnitDataBytes - 32;  // room for neither block
    // The recorder has to exist before the two pulls, which each produce one message.
    MessageRecorder messages;
    const CCodeClosure packed = r.f.Pull(r.pack);
    const CCodeClosure unpacked = r.UnPackOutput(1);
    EXPECT_EQ(packed.code, 0u);
    EXPECT_EQ(packed.data, 0u);
    EXPECT_EQ(unpacked.code, 0u);
    EXPECT_EQ(unpacked.data, 0u);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>(2, "CDynCode::CarveBlock> block passes the end of the data area"));
    // A refused block leaves the fill level where it was, so nothing is half reserved.
    EXPECT_EQ(r.f.Unit()->codeSize, kUnitDataBytes - 32);
}
