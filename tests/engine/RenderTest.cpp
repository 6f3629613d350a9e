// The synth's audio block: stamps, the first tick's compilation and fixed voice, the
// channels with and without outputs, replacing against adding, one computation per tick
// for a shared stream, and the release of ended voices at the block's end.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <vector>
#include "components/InstFloatToMono.h"
#include "engine/Pitch.h"
#include "engine/Synth.h"
#include "engine/codegen/DynCode.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

// A recording source whose stamp check counts ticks, feeding the outputs given.
struct CountingRig {
    SchematicBuilder b;
    // The source receives this member's address, so a rig must stay where it was built and not be
    // copied.
    CountingBlock block;
    CRecordingInst* source;
    CInstLeftOut* left;
    CInstRightOut* right;
    // Both output components are made in each case. `withRight` false leaves the right one in the
    // network, linked if asked, but keeps it from the synth.
    CountingRig(bool linkLeft, bool linkRight, bool withRight = true)
    {
        source = AddCountingSource(b, &block);
        left = b.Add<CInstLeftOut>(b.Root(), ToolboxRecord("LeftOut"));
        right = b.Add<CInstRightOut>(b.Root(), ToolboxRecord("RightOut"));
        if (linkLeft)
            b.Link(source, 0, left, 0);
        if (linkRight)
            b.Link(source, 0, right, 0);
        b.Synth().m_pLeftOut = left;
        b.Synth().m_pRightOut = withRight ? right : nullptr;
    }
    // Resizing to the size a vector already has keeps its contents, so a test can fill the buffers
    // beforehand and see whether the synth overwrites, adds to or leaves them.
    void Block(int n, std::vector<float>& l, std::vector<float>& r, BlockMode mode = BlockMode::Replacing)
    {
        l.resize(size_t(n));
        r.resize(size_t(n));
        float* outputs[2] = {l.data(), r.data()};
        b.Synth().ProcessBlock(nullptr, outputs, n, mode);
    }
};

TEST(Render, StampsOfTheFirstAndSecondBlock)
{
    CountingRig rig(true, true);
    std::vector<float> l, r;
    rig.Block(64, l, r);
    // The first tick carries 0xFFFFFFFF, like the block's own stamp word, so it computes
    // nothing; every later tick computes once.
    EXPECT_EQ(63u, rig.block.count);
    // The 64 ticks carry 0xFFFFFFFF and then 0 to 62, as the stamp wraps round. The synth is left
    // holding 63, the stamp of the next tick.
    EXPECT_EQ(62u, rig.block.stamp);
    EXPECT_EQ(63u, rig.b.Synth().m_sampleStamp);
    rig.Block(64, l, r);
    EXPECT_EQ(127u, rig.block.count);
    // The stamp of the last tick of the second block, which ran from 63 to 126.
    EXPECT_EQ(126u, rig.b.Synth().m_sampleStamp - 1);
    EXPECT_EQ(128, rig.b.Synth().m_samplePos);
    EXPECT_EQ(2u, rig.b.Synth().m_blockCount);
}

// Sixteen ticks give 15 computations, since the first computes nothing; two computations per tick
// would give 30. The first sample is still 0.5 because the row was filled before the block.
TEST(Render, BothOutputsFedByOneStreamComputeItOncePerTick)
{
    CountingRig rig(true, true);
    rig.block.row[0] = 0.5f;
    std::vector<float> l, r;
    rig.Block(16, l, r);
    EXPECT_EQ(15u, rig.block.count);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(0.5f, l[size_t(i)]);
        EXPECT_EQ(0.5f, r[size_t(i)]);
    }
    // The outputs were asked once, on the first tick, with the synth's own unit.
    int asked = 0;
    // Counts the calls whose text begins with the name: one for each output component.
    for (const std::string& call : rig.source->m_calls)
        asked += call.find("GetPointersLeft") == 0;
    EXPECT_EQ(2, asked);
    rig.Block(16, l, r);
    // The second block adds no call at all: what was compiled on the first tick is used again.
    EXPECT_EQ(2, int(rig.source->m_calls.size()));
}

// A per-sample member that records its stamps and, from its call `leaveAt` on, takes
// every entry of itself off the synth's list.
class CSampleTaker : public CInst {
public:
    // With `leaveAt` 0 the member stays for good, because the call count is already 1 at the first
    // comparison.
    CSampleTaker(CSynth* synth, int leaveAt) : CInst(synth, nullptr, nullptr, 0, 0, 0, 0), m_leaveAt(leaveAt) {}
    const char* GetClassName() const override { return "CSampleTaker"; }
    void CaptureSample(UINT stamp) override
    {
        m_stamps.push_back(stamp);
        if (int(m_stamps.size()) != m_leaveAt)
            return;
        CInstArray& list = m_pSynth->m_perSampleList;
        // Walks backwards, so that a removal does not shift an entry not yet looked at past the
        // index.
        for (int i = list.GetSize() - 1; i >= 0; --i)
            if (list.GetAt(i) == this)
                list.RemoveAt(i);
    }
    std::vector<UINT> m_stamps;
    int m_leaveAt;
};

TEST(Render, EveryPerSampleMemberIsCalledOncePerTickAlsoWhenOneLeavesDuringItsCall)
{
    CountingRig rig(true, true);
    CSynth& synth = rig.b.Synth();
    // The list becomes first, leavesFirst, right, leavesThird, last, leavesThird. On tick one
    // leavesFirst goes; on tick two the third call of leavesThird removes its own entry and the
    // one behind `last`, which must still get its turn.
    CSampleTaker first(&synth, 0), leavesFirst(&synth, 1), right(&synth, 0), leavesThird(&synth, 3),
        last(&synth, 0);
    for (CSampleTaker* member : {&first, &leavesFirst, &right, &leavesThird, &last})
        synth.m_perSampleList.Add(member);
    synth.m_perSampleList.Add(&leavesThird);  // twice: it leaves with both entries
    std::vector<float> l, r;
    rig.Block(5, l, r);
    const std::vector<UINT> all = {0xFFFFFFFFu, 0, 1, 2, 3};
    EXPECT_EQ(first.m_stamps, all);
    EXPECT_EQ(right.m_stamps, all) << "the member after one that left is not skipped";
    EXPECT_EQ(last.m_stamps, all);
    EXPECT_EQ(leavesFirst.m_stamps, std::vector<UINT>{0xFFFFFFFFu});
    EXPECT_EQ(leavesThird.m_stamps, (std::vector<UINT>{0xFFFFFFFFu, 0xFFFFFFFFu, 0}))
        << "listed twice, it is called twice per tick, and not again once it left";
    // Six entries less one of leavesFirst and two of leavesThird.
    EXPECT_EQ(synth.m_perSampleList.GetSize(), 3);
    // The members are locals destroyed before the rig, so the synth's list must let go of them
    // first.
    synth.m_perSampleList.RemoveAll();
}

// One sample is enough to start the fixed voice: lane 0 of the synth's own unit then holds note
// 62, active and with its gate on. The second half builds a network that makes this voice audible,
// with velocity on the left and frequency on the right.
TEST(Render, FirstTickStartsNote62InTheSynthsOwnUnit)
{
    CountingRig rig(true, true);
    std::vector<float> l, r;
    CDynCode* unit = rig.b.Synth().m_pOutputUnit;
    rig.Block(1, l, r);
    EXPECT_EQ(62, unit->m_notes[0]);
    EXPECT_EQ(1, unit->m_active[0]);
    EXPECT_EQ(1, unit->m_gates[0]);
    EXPECT_EQ(1, rig.b.Synth().m_bFirstSampleDone);
    // A note-to-voice component's rows in the synth's unit get its frequency and velocity.
    SchematicBuilder b;
    auto* notes = b.Add<CInstNoteToGF>(b.Root(), TableRecord(CInstNoteToGF::kTypeId));
    auto* left = b.Add<CInstLeftOut>(b.Root(), ToolboxRecord("LeftOut"));
    auto* right = b.Add<CInstRightOut>(b.Root(), ToolboxRecord("RightOut"));

    // Poly rows played as they are: lane 0 is the output sample. The voice starts before
    // the first tick's code runs, so even that tick plays it.
    b.Link(notes, CInstNoteToGF::kVelOutput, left, 0);
    b.Link(notes, CInstNoteToGF::kFreqOutput, right, 0);
    b.Synth().m_pLeftOut = left;
    b.Synth().m_pRightOut = right;
    float lb[3], rb[3];
    RenderReplacing(b.Synth(), 3, lb, rb);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(1.0f, lb[i]);
        EXPECT_NEAR(0.0133181, rb[i], 1e-7);
        // Note 62 is about 293.66 Hz, and 293.66 times 4.5351473e-5 gives about 0.0133181. The
        // product is formed in double and rounded to float once, which the exact comparison relies
        // on.
        EXPECT_EQ(float(NoteFrequencyTable[62] * double(4.5351473e-5f)), rb[i]);
    }
}

// An unlinked channel is silent while the other plays on. Without a right output component both
// are silent and the stamp does not move, yet the block is counted. Eight ticks from 0xFFFFFFFF
// leave the stamp at 7.
TEST(Render, ChannelsWithoutOutputsOrLinks)
{
    const struct {
        const char* what;
        bool linkLeft, linkRight, withRight;
        float left, right;
        DWORD stampAfter;
    } rows[] = {
        {"both linked", true, true, true, 0.25f, 0.25f, 7u},
        {"left unlinked", false, true, true, 0.0f, 0.25f, 7u},
        {"right unlinked", true, false, true, 0.25f, 0.0f, 7u},
        {"no right output", true, true, false, 0.0f, 0.0f, 0xFFFFFFFFu},
    };
    for (const auto& row : rows) {
        CountingRig rig(row.linkLeft, row.linkRight, row.withRight);
        rig.block.row[0] = 0.25f;
        // Filled with 9 so that a 0 in the result was written by the synth and not simply left
        // there.
        std::vector<float> l(8, 9.0f), r(8, 9.0f);
        rig.Block(8, l, r);
        EXPECT_EQ(row.left, l[7]) << row.what;
        EXPECT_EQ(row.right, r[7]) << row.what;
        EXPECT_EQ(row.stampAfter, rig.b.Synth().m_sampleStamp) << row.what;
        EXPECT_EQ(1u, rig.b.Synth().m_blockCount) << row.what;
        if (!row.withRight) {
            EXPECT_TRUE(rig.source->m_calls.empty()) << "nothing is compiled without both outputs";
            EXPECT_EQ(0, rig.b.Synth().m_bFirstSampleDone);
        }
    }
}

// The buffers start at 2 and the stream is 0.5: replacing gives 0.5, adding 2.5. With no right
// output, replacing still clears the buffer to 0 and adding leaves the 2 as it was.
TEST(Render, ProcessAddsAndProcessReplacingOverwrites)
{
    const struct {
        BlockMode mode;
        bool withRight;
        float expected;
    } rows[] = {
        {BlockMode::Replacing, true, 0.5f},
        {BlockMode::Adding, true, 2.5f},
        {BlockMode::Replacing, false, 0.0f},
        {BlockMode::Adding, false, 2.0f},
    };
    for (const auto& row : rows) {
        CountingRig rig(true, true, row.withRight);
        rig.block.row[0] = 0.5f;
        std::vector<float> l(4, 2.0f), r(4, 2.0f);
        rig.Block(4, l, r, row.mode);
        EXPECT_EQ(row.expected, l[3]);
        EXPECT_EQ(row.expected, r[3]);
    }
}

// With no samples the block count rises but the stamp keeps its starting value.
TEST(Render, ABlockOfNoSamplesStillCounts)
{
    CountingRig rig(true, true);
    std::vector<float> l, r;
    rig.Block(0, l, r);
    EXPECT_EQ(1u, rig.b.Synth().m_blockCount);
    EXPECT_EQ(0xFFFFFFFFu, rig.b.Synth().m_sampleStamp);
    // Null channel pointers are accepted too, and the sample position still moves on by the
    // block's 4 samples.
    float* none[2] = {nullptr, nullptr};
    rig.b.Synth().ProcessBlock(nullptr, none, 4, BlockMode::Replacing);
    EXPECT_EQ(4, rig.b.Synth().m_samplePos);
}

// Follows two voices through start, release and silence, one block at a time. A velocity is heard
// as its value over 127: 127 and 64 add up to 1 + 0.503937 = 1.503937.
TEST(Render, VelocitiesOfTheSoundingVoicesAndTheirEnd)
{
    SchematicBuilder b;
    VelocityChain c = BuildVelocityChain(b);
    float l[32], r[32];
    // A block before the notes gets the first tick, with its compilation, out of the way.
    RenderReplacing(b.Synth(), 32, l, r);
    b.Synth().MidiEvent(0x90, 0, 60, 127, 0);
    b.Synth().MidiEvent(0x90, 0, 64, 64, 0);
    RenderReplacing(b.Synth(), 32, l, r);
    EXPECT_NEAR(1.5039370, l[31], 1e-6);
    EXPECT_EQ(l[31], r[31]);
    b.Synth().MidiEvent(0x80, 0, 60, 0, 0);
    // The lane sounds to the end of the block in which its end is found, and is masked out
    // from the next one; the unit still sounds with the other lane.
    RenderReplacing(b.Synth(), 32, l, r);
    EXPECT_NEAR(1.5039370, l[31], 1e-6);
    RenderReplacing(b.Synth(), 32, l, r);
    EXPECT_NEAR(0.503937, l[0], 1e-6);
    EXPECT_EQ(1, b.Synth().m_voiceUnits.GetSize());
    b.Synth().MidiEvent(0x80, 0, 64, 0, 0);
    RenderReplacing(b.Synth(), 32, l, r);
    // With its last lane ended the unit is released at the end of this same block: the synth, the
    // note component and the mono component have all dropped it, and the next block is silent.
    EXPECT_EQ(0, b.Synth().m_voiceUnits.GetSize());
    EXPECT_EQ(0, c.notes->m_units.GetSize());
    EXPECT_EQ(0, c.mono->Count());
    RenderReplacing(b.Synth(), 32, l, r);
    EXPECT_EQ(0.0f, l[0]);
    EXPECT_EQ(0.0f, r[31]);
}

// Six notes spread over two units, and all end before one block. Both units must leave the list in
// that block's single clean-up, so removing one must not cause the other to be passed over.
TEST(Render, TwoUnitsEndingInOneBlockAreBothReleased)
{
    SchematicBuilder b;
    VelocityChain c = BuildVelocityChain(b);
    float l[8], r[8];
    RenderReplacing(b.Synth(), 8, l, r);
    for (int note = 60; note < 66; ++note)
        b.Synth().MidiEvent(0x90, 0, note, 100, 0);
    ASSERT_EQ(2, b.Synth().m_voiceUnits.GetSize());
    for (int note = 60; note < 66; ++note)
        b.Synth().MidiEvent(0x80, 0, note, 0, 0);
    RenderReplacing(b.Synth(), 8, l, r);
    EXPECT_EQ(0, b.Synth().m_voiceUnits.GetSize());
    EXPECT_EQ(0, c.mono->Count());
}

// One float source reaches both outputs through a single converter, and the very first sample
// already carries the value.
TEST(Render, AFloatToMonoStreamPlaysOnBothChannels)
{
    SchematicBuilder b;
    auto* source = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {}, {"floatOutput"}));
    source->m_floatAnswer = 0.75f;
    auto* mono = b.Add<CInstFloatToMono>(b.Root(), TableRecord(CInstFloatToMono::kTypeId));
    auto* left = b.Add<CInstLeftOut>(b.Root(), ToolboxRecord("LeftOut"));
    auto* right = b.Add<CInstRightOut>(b.Root(), ToolboxRecord("RightOut"));
    b.Link(source, 0, mono, 0);
    b.Link(mono, 0, left, 0);
    b.Link(mono, 0, right, 0);
    b.Synth().m_pLeftOut = left;
    b.Synth().m_pRightOut = right;
    float l[4], r[4];
    RenderReplacing(b.Synth(), 4, l, r);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0.75f, l[i]);
        EXPECT_EQ(0.75f, r[i]);
    }
}

// Blocks of changing sizes keep both channels right; the right channel's buffer is made
// again only for a block larger than any before.
TEST(Render, TheRightChannelBufferGrowsToTheLargestBlockAndIsKept)
{
    SchematicBuilder b;
    auto* source = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {}, {"floatOutput"}));
    source->m_floatAnswer = 0.25f;
    auto* mono = b.Add<CInstFloatToMono>(b.Root(), TableRecord(CInstFloatToMono::kTypeId));
    auto* left = b.Add<CInstLeftOut>(b.Root(), ToolboxRecord("LeftOut"));
    auto* right = b.Add<CInstRightOut>(b.Root(), ToolboxRecord("RightOut"));
    b.Link(source, 0, mono, 0);
    b.Link(mono, 0, left, 0);
    b.Link(mono, 0, right, 0);
    b.Synth().m_pLeftOut = left;
    b.Synth().m_pRightOut = right;
    float l[64], r[64];
    RenderReplacing(b.Synth(), 16, l, r);
    // The address after a block of 16 is the reference: sizes up to 16 must keep this buffer.
    const float* first = b.Synth().m_pRightBuffer;
    const int sizes[] = {8, 16, 1, 16};
    for (int n : sizes) {
        // The marker shows where writing stops. The sizes in this loop are at most 16, so r[n] is
        // inside the array; after the block of 64 below there is no such element to look at.
        std::fill(r, r + 64, -1.0f);
        RenderReplacing(b.Synth(), n, l, r);
        EXPECT_EQ(first, b.Synth().m_pRightBuffer) << n;
        EXPECT_EQ(0.25f, r[n - 1]) << n;
        EXPECT_EQ(-1.0f, r[n]) << "nothing written past the block of " << n;
    }
    RenderReplacing(b.Synth(), 64, l, r);
    EXPECT_EQ(0.25f, r[63]);
    // The capacity is exactly the largest block so far, with nothing in reserve.
    EXPECT_EQ(64, b.Synth().m_rightBufferCapacity);
}

// The recorder exists before the event is sent, so a message shown in response would be in its
// texts.
TEST(Render, MidiWithoutAMidiInputIsDroppedSilently)
{
    SchematicBuilder b;
    MessageRecorder rec;
    b.Synth().MidiEvent(0x90, 0, 60, 100, 0);
    EXPECT_TRUE(rec.Texts().empty());
}

TEST(Render, DestroyingTheSynthReleasesItsUnitsBeforeTheNetwork)
{
    // Held by pointer so that the test decides when the synth and its network are destroyed, while
    // three units are still sounding.
    auto b = std::make_unique<SchematicBuilder>();
    VelocityChain c = BuildVelocityChain(*b);
    float l[4], r[4];
    RenderReplacing(b->Synth(), 4, l, r);
    for (int note = 60; note < 69; ++note)
        b->Synth().MidiEvent(0x90, 0, note, 100, 0);
    ASSERT_EQ(3, b->Synth().m_voiceUnits.GetSize());
    ASSERT_EQ(3, c.mono->Count());
    // Nothing is compared afterwards: the test passes if the destruction runs through. The
    // pointers in `c` are dead from here on.
    b.reset();  // every unit tells components that still exist
}

}  // namespace
