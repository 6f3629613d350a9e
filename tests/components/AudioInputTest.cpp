// The audio input: its channel lists, the synth's feed and the routine that plays the
// fed samples tick by tick, driven through the synth's real block.
#include <gtest/gtest.h>

#include <vector>
#include "components/InstAudioInput.h"
#include "engine/Synth.h"
#include "engine/codegen/DynCode.h"
#include "tests/support/StreamFixtures.h"

namespace {

// An int probe on the channel input, the audio input on both outputs, an effect synth.
struct AudioInputRig {
    SchematicBuilder b;
    CRecordingInst* channel;
    CInstAudioInput* input;
    explicit AudioInputRig(int firstChannel)
    {
        channel = b.Add<CRecordingInst>(b.Root(), b.Record("Channel", {}, {"intOutput"}));
        // The answer must be in place before InitValues runs at the end of the constructor: a new
        // rig is then already in the list of firstChannel, without any trigger.
        channel->m_intAnswer = firstChannel;
        input = b.Add<CInstAudioInput>(b.Root(), TableRecord(CInstAudioInput::kTypeId));
        auto* left = b.Add<CInstLeftOut>(b.Root(), ToolboxRecord("LeftOut"));
        auto* right = b.Add<CInstRightOut>(b.Root(), ToolboxRecord("RightOut"));
        b.Link(channel, 0, input, 0);
        b.Link(input, 0, left, 0);
        b.Link(input, 0, right, 0);
        b.Synth().m_pLeftOut = left;
        b.Synth().m_pRightOut = right;
        b.Synth().m_bInstrument = 0;
        input->InitValues();
    }
    // A new probe answer alone tells the input nothing. The TriggerId call is the change event
    // that makes it ask for its channel again and move between the lists.
    void SetChannel(int value)
    {
        channel->m_intAnswer = value;
        input->TriggerId(channel, 0, 0);
    }
    // One block with host input channels 0 and 1; the left output comes back.
    std::vector<float> Block(const std::vector<float>& in0, const std::vector<float>& in1)
    {
        // The length comes from in0 alone, so in1 must hold at least as many samples.
        const int n = int(in0.size());
        // Both outputs start at 9, a value the expected results don't contain, so a sample that
        // Replacing mode failed to write would show up in the comparison.
        std::vector<float> l(size_t(n), 9.0f), r(size_t(n), 9.0f);
        float* inputs[2] = {const_cast<float*>(in0.data()), const_cast<float*>(in1.data())};
        float* outputs[2] = {l.data(), r.data()};
        b.Synth().ProcessBlock(inputs, outputs, n, BlockMode::Replacing);
        EXPECT_EQ(l, r);
        return l;
    }
    int Listed(int list) const
    {
        int count = 0;
        // Counts matches instead of stopping at the first, so an input entered twice in one list
        // reads 2 and fails the tests. The const_cast is there because this const method goes
        // through the builder's Synth() accessor.
        const CInstArray& entries = const_cast<AudioInputRig*>(this)->b.Synth().m_audioInputs[list];
        for (int i = 0; i < entries.GetSize(); ++i)
            count += entries.GetAt(i) == input;
        return count;
    }
};

// Sample i is base + step * i: Ramp(4, 1, 1) gives 1, 2, 3, 4, and a step of 0 gives a constant
// block.
std::vector<float> Ramp(int n, float base, float step)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = base + step * float(i);
    return v;
}

TEST(AudioInput, ChannelOneBlockOf512PlaysItsInputSampleForSample)
{
    AudioInputRig rig(1);
    // The first block builds the code during its first tick, after the feed, so its
    // block-start slot holds 0 and it plays one tick late; from the next block on the
    // stamps agree.
    const std::vector<float> first = rig.Block(Ramp(8, 10.0f, 1.0f), Ramp(8, 100.0f, 1.0f));
    EXPECT_EQ(0.0f, first[0]);
    // One tick late means output k holds input k - 1: first[1] is 100 and first[7] is 106, so the
    // block's last sample, 107, is not heard.
    for (int k = 1; k < 8; ++k)
        EXPECT_EQ(100.0f + float(k - 1), first[size_t(k)]) << k;
    // The step is a power of two, so the values from -1 to 0.99609375 are exact floats and can be
    // compared for equality. Channel 0 gets a constant 5, which would reveal a read from the wrong
    // channel.
    const std::vector<float> in1 = Ramp(512, -1.0f, 1.0f / 256.0f);
    EXPECT_EQ(in1, rig.Block(Ramp(512, 5.0f, 0.0f), in1));
    EXPECT_EQ(in1, rig.Block(Ramp(512, 5.0f, 0.0f), in1));
    // The synth's stamp has already moved past the block, so its start lies 512 samples back.
    EXPECT_EQ(rig.b.Synth().m_sampleStamp - 512, rig.input->m_blockStart);
}

TEST(AudioInput, ChannelChangesMoveItBetweenLists)
{
    const struct {
        int value;
        int inList0, inList1;
    } rows[] = {
        {1, 0, 1},
        {1, 0, 1},   // the same channel again changes nothing
        {16, 0, 1},  // out of range: ignored
        {-1, 0, 1},
        {0, 1, 0},
    };
    AudioInputRig rig(0);
    EXPECT_EQ(1, rig.Listed(0));
    // The rows share one rig and build on each other: 16 and -1 are expected to leave the input in
    // list 1, where the first row put it. Reordering them changes what they prove.
    for (const auto& row : rows) {
        rig.SetChannel(row.value);
        EXPECT_EQ(row.inList0, rig.Listed(0)) << row.value;
        EXPECT_EQ(row.inList1, rig.Listed(1)) << row.value;
    }
    // After the moves it plays channel 0 only.
    rig.Block(Ramp(4, 1.0f, 1.0f), Ramp(4, 7.0f, 0.0f));
    // The block before this one absorbs the late start, so this one can be compared whole. A 7 in
    // it would come from channel 1.
    EXPECT_EQ(Ramp(4, 1.0f, 1.0f), rig.Block(Ramp(4, 1.0f, 1.0f), Ramp(4, 7.0f, 0.0f)));
}

TEST(AudioInput, ChannelsTheHostNeverFeedsAndValuesOutsideTheRange)
{
    const struct {
        int channel;
        int listed; // in the list of that channel
    } rows[] = {
        {5, 1},
        {15, 1},
        {16, 0},
        {-1, 0},
    };
    for (const auto& row : rows) {
        AudioInputRig rig(row.channel);
        // Summing over all lists shows that 16 and -1 put the input in none of them. The check of
        // the channel's own list is guarded below because those two values are not valid list
        // indexes.
        int total = 0;
        for (int list = 0; list < CSynth::kAudioInputChannels; ++list)
            total += rig.Listed(list);
        EXPECT_EQ(row.listed, total) << row.channel;
        if (row.listed)
            EXPECT_EQ(1, rig.Listed(row.channel)) << row.channel;
        // The first block starts late in any case, so the second one is what shows that the
        // silence is lasting.
        for (int block = 0; block < 2; ++block)
            EXPECT_EQ(std::vector<float>(16, 0.0f), rig.Block(Ramp(16, 1.0f, 1.0f), Ramp(16, 2.0f, 1.0f)))
                << row.channel;
    }
}

TEST(AudioInput, ABlockOf65536SamplesCopiesNoneAndPlaysWhatIsLeft)
{
    AudioInputRig rig(0);
    rig.Block(Ramp(4, 1.0f, 1.0f), Ramp(4, 0.0f, 0.0f));
    const int n = CInstAudioInput::kBufferSamples;
    // The block is as long as the whole buffer, and neither 50 nor 60 reaches the output. The
    // block start still moves on, so the output begins again at the old sample 0 and gives the 1,
    // 2, 3, 4 left by the short block, then the zeros after them.
    const std::vector<float> out = rig.Block(Ramp(n, 50.0f, 0.0f), Ramp(n, 60.0f, 0.0f));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(1.0f + float(k), out[size_t(k)]) << k;
    EXPECT_EQ(0.0f, out[4]);
    EXPECT_EQ(0.0f, out[size_t(n - 1)]);
    EXPECT_EQ(1.0f, rig.input->Buffer()[0]);
}

TEST(AudioInput, MissingHostInputBuffersAreSilence)
{
    AudioInputRig rig(1);
    rig.Block(Ramp(8, 1.0f, 1.0f), Ramp(8, 1.0f, 1.0f));
    rig.Block(Ramp(8, 1.0f, 1.0f), Ramp(8, 1.0f, 1.0f));
    const struct {
        const char* what;
        bool noArray;
    } rows[] = {
        {"no input array", true},
        {"null channel buffers", false},
    };
    for (const auto& row : rows) {
        // Refills the buffer with 1 to 8 before each row, so old samples played in place of
        // silence would be noticed.
        rig.Block(Ramp(8, 1.0f, 1.0f), Ramp(8, 1.0f, 1.0f));
        float l[8], r[8];
        float* none[2] = {nullptr, nullptr};
        float* outputs[2] = {l, r};
        rig.b.Synth().ProcessBlock(row.noArray ? nullptr : none, outputs, 8, BlockMode::Replacing);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(0.0f, l[k]) << row.what << " " << k;
            EXPECT_EQ(0.0f, r[k]) << row.what << " " << k;
        }
    }
    // An instrument hands over no inputs, even when the host passes buffers.
    rig.b.Synth().m_bInstrument = 1;
    EXPECT_EQ(std::vector<float>(8, 0.0f), rig.Block(Ramp(8, 1.0f, 1.0f), Ramp(8, 1.0f, 1.0f)));
}

TEST(AudioInput, TheBlockOfAReleasedUnitIsNoLongerWritten)
{
    AudioInputRig rig(0);
    const struct {
        const char* what;
        bool releaseUnit;
    } rows[] = {
        {"unit released", true},
        {"resources released", false},
    };
    for (const auto& row : rows) {
        CDynCode* unit = new CDynCode(DynCodeIdCounter++);
        DWORD code = 0, data = 0;
        rig.input->GetPointersLeft(unit, &code, &data, 0);
        ASSERT_NE(0u, code) << row.what;
        // The data address travels in a DWORD, so this cast back to a pointer relies on the block
        // lying in the low 4 GB.
        const BYTE* block = reinterpret_cast<const BYTE*>(UINT_PTR(data));
        EXPECT_EQ(0xFFFFFFFFu, *reinterpret_cast<const DWORD*>(block)) << row.what;
        EXPECT_EQ(DWORD(UINT_PTR(rig.input->Buffer())),
                  *reinterpret_cast<const DWORD*>(block + CInstAudioInput::kBufferAddressOffset));
        // Stores 3, 4, 5, 6 with block start 1000. A tick reads the sample at tick minus start:
        // 1002 - 1000 = 2 gives 5, and 1001 gives 4.
        rig.input->FillBuffer(4, Ramp(4, 3.0f, 1.0f).data(), 1000u);
        EXPECT_EQ(1000u, *reinterpret_cast<const DWORD*>(block + CInstAudioInput::kBlockStartOffset));
        // Ticks 1002 and 1001 read samples 2 and 1; the same tick again answers its row.
        float lanes[4];
        const CCodeClosure closure{code, data};
        CallClosure(&closure, 1002u, lanes);
        for (float lane : lanes)
            EXPECT_EQ(5.0f, lane) << row.what;
        CallClosure(&closure, 1001u, lanes);
        EXPECT_EQ(4.0f, lanes[3]) << row.what;
        // Two ways to cut the tie between input and block: the unit goes away, or the input gives
        // up its resources while the unit lives on. Both must clear the slot pointer and the unit
        // id.
        if (row.releaseUnit) {
            unit->Release();
            unit = nullptr;
        } else {
            rig.input->ReleaseResources();
        }
        EXPECT_EQ(nullptr, rig.input->m_pBlockStartSlot) << row.what;
        EXPECT_EQ(kNoUnit, rig.input->m_build.m_unitId) << row.what;
        rig.input->FillBuffer(4, Ramp(4, 3.0f, 1.0f).data(), 2000u);
        EXPECT_EQ(2000u, rig.input->m_blockStart);
        // The block may be read again only while the unit is alive. It must still show 1000,
        // although the input itself has moved its start to 2000.
        if (unit) {
            EXPECT_EQ(1000u, *reinterpret_cast<const DWORD*>(block + CInstAudioInput::kBlockStartOffset));
            unit->Release();
        }
    }
}

}  // namespace
