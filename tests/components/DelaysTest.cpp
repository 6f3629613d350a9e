// The delays' real routines through the closure thunk on a code unit: the per-lane delay
// through its ring (0, 1, 65,533 and a wrapped 614 ticks), voices that start silent, the
// one-sample delay that ends a feedback loop, and the one-sample delay's own connectors,
// which links from an archive reach.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include "components/InstAdd.h"
#include "components/InstNDelay.h"
#include "components/InstOneSampleDelay.h"
#include "components/StreamBlockLayouts.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

// Makes the two delays in the ways they are created: the ring delay from a type record, the
// one-sample delay without one. It therefore has to bring its own connectors, which the Link calls
// in these tests rely on.
class DelayFixture : public StreamFixture {
public:
    CInstNDelay* NDelay() { return Add<CInstNDelay>(TableRecord(CInstNDelay::kTypeId)); }
    // As the loader makes it: without a type record.
    CInstOneSampleDelay* OneSampleDelay() { return Add<CInstOneSampleDelay>(nullptr); }
};

// The signal of tick t: t + 1 in lane k, times k + 1.
std::array<float, 4> Signal(int t)
{
    // Different multiples per lane expose a mix-up of lanes. The largest value, 4 * 65540 =
    // 262160, is exact in a float, so the results can be compared for equality.
    const float v = float(t + 1);
    return {v, 2 * v, 3 * v, 4 * v};
}

// The build gives this text whenever it gets no code from the input, be it unlinked or linked to a
// source that hands out none.
const std::string kNoInput = "CInstOneSampleDelay::GetPointersLeft> pInputFunc==NULL";

}  // namespace

TEST(NDelay, EachLaneHearsItsSignalOfItsOwnNumberOfTicksAgo)
{
    struct Lane {
        float seconds;
        int ticks;
    };
    // 1.5 s is 66,150 ticks, which wraps to 614.
    const Lane lanes[4] = {{0.0f, 0}, {1.0f / 44100, 1}, {1.486f, 65533}, {1.5f, 614}};
    DelayFixture f;
    CInstNDelay* delay = f.NDelay();
    CStreamProbe* signal = f.Probe(2, 0.0f);
    CStreamProbe* time = f.Probe(2, 0.0f);
    time->SetRow({lanes[0].seconds, lanes[1].seconds, lanes[2].seconds, lanes[3].seconds});
    f.Link(signal, delay, 0);
    f.Link(time, delay, 1);
    CCodeClosure closure = f.Pull(delay);
    // Four ticks more than the ring has rows. That takes the write index once around and lets the
    // lane with 65,533 ticks hear its first seven signals, at ticks 65533 to 65539.
    for (int t = 0; t < 65540; ++t) {
        signal->SetRow(Signal(t));
        const std::array<float, 4> out = f.Tick(closure);
        for (int k = 0; k < 4; ++k) {
            // Before a lane's delay has passed, it reads rows that still hold the zeros of the new
            // ring.
            const int from = t - lanes[k].ticks;
            const float expected = from >= 0 ? Signal(from)[size_t(k)] : 0.0f;
            ASSERT_EQ(out[size_t(k)], expected) << "lane " << k << " tick " << t;
        }
    }
    // The block keeps the delay as converted, 66150 and not 614; the wrap is applied only when the
    // row to read is worked out.
    EXPECT_EQ(BlockInts(closure.data, NDELAY_TICKS), (std::array<int, 4>{0, 1, 65533, 66150}));
    EXPECT_EQ(BlockWord(closure.data, NDELAY_WRITE_INDEX), DWORD(65540 % 65536));
}

TEST(NDelay, DelaysOutsideTheRingWrapAndStayInsideIt)
{
    struct Case {
        const char* name;
        float seconds;
        int ticks;  // the delay it acts as
    };
    // The index arithmetic is modulo 65,536, so -3 reaches 65,533 rows back. NaN and 1e30 have no
    // integer value and act as no delay at all.
    const Case cases[] = {
        {"65,536 ticks act as 0", 65536.0f / 44100, 0},
        {"-3 ticks act as 65,533", -3.0f / 44100, 65533},
        {"a NaN reads inside the ring", std::nanf(""), 0},
        {"a huge delay reads inside the ring", 1e30f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DelayFixture f;
        CInstNDelay* delay = f.NDelay();
        CStreamProbe* signal = f.Probe(2, 0.0f);
        f.Link(signal, delay, 0);
        f.Link(f.Probe(2, c.seconds), delay, 1);
        CCodeClosure closure = f.Pull(delay);
        // Twenty ticks are enough: the cases acting as 0 return this tick's signal, and the one
        // acting as 65,533 must stay silent throughout, since its row has not been written.
        for (int t = 0; t < 20; ++t) {
            signal->SetRow(Signal(t));
            const std::array<float, 4> out = f.Tick(closure);
            // All lanes of the time probe hold the same seconds, so lane 0 stands for the other
            // three.
            const float expected = t - c.ticks >= 0 ? Signal(t - c.ticks)[0] : 0.0f;
            ASSERT_EQ(out[0], expected) << "tick " << t;
        }
    }
}

TEST(NDelay, ANewVoiceStartsSilentAndARetriggerKeepsTheHistory)
{
    DelayFixture f;
    CInstNDelay* delay = f.NDelay();
    CStreamProbe* signal = f.Probe(2, 1.0f);
    f.Link(signal, delay, 0);
    f.Link(f.Probe(2, 5.0f / 44100), delay, 1);
    CCodeClosure closure = f.Pull(delay);
    // Ten ticks of 1.0 fill rows 0 to 9. The tick after the voice start is number 10 and reads row
    // 5, which held 1.0 in every lane.
    for (int t = 0; t < 10; ++t)
        f.Tick(closure);
    signal->SetAll(0.0f);
    f.StartVoice(2);
    // The voice start clears the lane of the output row at once, before another tick runs.
    EXPECT_EQ(BlockRow(closure.data, NDELAY_OUTPUT)[2], 0.0f);
    f.Unit()->ResetFlaggedVariables(1);  // the same note struck again in lane 1
    const std::array<float, 4> out = f.Tick(closure);
    EXPECT_EQ(out, (std::array<float, 4>{1.0f, 1.0f, 0.0f, 1.0f})) << "lane 2 hears no echo of its last voice";
    ASSERT_EQ(f.Unit()->m_laneBuffers.GetSize(), 1);
    const auto* ring = static_cast<CLaneBuffer*>(f.Unit()->m_laneBuffers.GetAt(0));
    EXPECT_EQ(ring->m_nRows, 65536);
    // The block points at the aligned start that Rows gives, not at a copy; the ring stays in the
    // unit's list and has to live as long as the block is run.
    EXPECT_EQ(BlockWord(closure.data, NDELAY_RING), DWORD(reinterpret_cast<UINT_PTR>(ring->Rows())));
    EXPECT_EQ(BlockWord(closure.data, NDELAY_RING) % 16, 0u);
}

TEST(NDelay, UnlinkedInputsGiveSilenceOrNoDelayAndAreNotCalled)
{
    DelayFixture f;
    CInstNDelay* silent = f.NDelay();
    CCodeClosure none = f.Pull(silent);
    // A code word of 0 marks the input as missing, and the tick has to run without calling it.
    EXPECT_EQ(BlockWord(none.data, NDELAY_SIGNAL), 0u);
    EXPECT_EQ(f.Tick(none), (std::array<float, 4>{0, 0, 0, 0}));

    // With a signal but no delay time the delay counts as 0 ticks, so each signal comes out in the
    // tick it went in.
    CInstNDelay* through = f.NDelay();
    CStreamProbe* signal = f.Probe(2, 0.0f);
    f.Link(signal, through, 0);
    CCodeClosure closure = f.Pull(through);
    for (int t = 0; t < 3; ++t) {
        signal->SetRow(Signal(t));
        EXPECT_EQ(f.Tick(closure), Signal(t));
    }
    EXPECT_EQ(through->GetSpeedLeft(0, 0), 2);
}

TEST(NDelay, AFeedbackPathBackIntoItGetsItsOutputOfTheTickBefore)
{
    // delay (0 ticks) <- sum <- {1.0, delay}: the sum reads the delay's previous output.
    DelayFixture f;
    // The tick calls the sum, which calls this delay again with the same stamp. That inner call
    // has to be answered from the row of the tick before, or the recursion would not end. So tick
    // 0 gives 1 + 0 = 1 and tick 1 gives 1 + 1 = 2.
    CInstNDelay* delay = f.NDelay();
    CInstAdd* sum = f.Add<CInstAdd>(ToolboxRecord("AddPoly"));
    f.Link(f.Probe(2, 1.0f), sum, 0);
    f.Link(delay, sum, 1);
    f.Link(sum, delay, 0);
    CCodeClosure closure = f.Pull(delay);
    for (int t = 0; t < 10; ++t)
        ASSERT_EQ(f.Tick(closure)[1], float(t + 1)) << "tick " << t;
}

TEST(NDelay, BuildsOneBlockPerUnitAfterItsRingAndAFullAreaGivesNoStream)
{
    DelayFixture f;
    CInstNDelay* delay = f.NDelay();
    // The fill is noted before the build: the block must start exactly there and take 176 bytes.
    const int fill = f.Unit()->codeSize;
    CCodeClosure closure = f.Pull(delay);
    EXPECT_EQ(closure.code, DWORD(reinterpret_cast<UINT_PTR>(&NDelayTick)));
    EXPECT_EQ(closure.data, DWORD(reinterpret_cast<UINT_PTR>(f.Unit()->m_pData + fill)));
    EXPECT_EQ(f.Unit()->codeSize, fill + 176);
    EXPECT_EQ(BlockWord(closure.data, 0), 0xFFFFFFFFu);
    EXPECT_EQ(BlockRow(closure.data, NDELAY_TICKS_PER_SECOND), (std::array<float, 4>{44100, 44100, 44100, 44100}));
    EXPECT_EQ(f.Unit()->m_laneVariables.GetSize(), 1);
    // A second pull in the same unit returns the same block and adds no second ring.
    EXPECT_EQ(f.Pull(delay).data, closure.data);
    EXPECT_EQ(f.Unit()->m_laneBuffers.GetSize(), 1);

    // This leaves 160 bytes, 16 fewer than the block needs. The refusal shows as a closure with
    // both words 0, which a caller has to check before running it.
    f.NewUnit()->codeSize = kUnitDataBytes - 160;
    MessageRecorder rec;
    CCodeClosure refused = f.Pull(delay);
    EXPECT_EQ(refused.code, 0u);
    EXPECT_EQ(refused.data, 0u);
    EXPECT_EQ(f.Unit()->m_laneBuffers.GetSize(), 0) << "no ring is kept for a refused block";
}

TEST(OneSampleDelay, AnswersTheInputOfThePreviousTick)
{
    DelayFixture f;
    CInstOneSampleDelay* delay = f.OneSampleDelay();
    CStreamProbe* input = f.Probe(2, 0.0f);
    f.Link(input, delay, 0);
    CCodeClosure closure = f.Pull(delay);
    EXPECT_EQ(closure.code, DWORD(reinterpret_cast<UINT_PTR>(&OneSampleDelayTick)));
    // A new block treats this stamp as answered and returns its zero row without fetching the
    // input, so this run is not among the five calls counted below.
    EXPECT_EQ(RunClosure(&closure, 0xFFFFFFFF), (std::array<float, 4>{0, 0, 0, 0}));
    std::array<float, 4> previous{};
    for (int t = 0; t < 5; ++t) {
        input->SetRow(Signal(t));
        EXPECT_EQ(f.Tick(closure), previous) << "tick " << t;
        previous = Signal(t);
    }
    EXPECT_EQ(input->Calls(), 5u) << "every tick takes its input, the one of stamp 0 too";
    // The rows are no lane variables: a new note keeps them.
    f.StartVoice(1);
    // The input is silent now, so {5, 10, 15, 20} can only come from the row stored by the last
    // tick.
    input->SetAll(0.0f);
    EXPECT_EQ(f.Tick(closure), Signal(4));
    EXPECT_EQ(delay->GetSpeedLeft(0, 0), 2);
}

TEST(OneSampleDelay, EndsAFeedbackLoopAndCountsTheTicks)
{
    // delay <- sum <- {1.0, delay}: each tick the sum adds 1.0 to its value of the tick before.
    DelayFixture f;
    // The delay answers with its stored row and then stores the new sum. Tick 0 therefore gives 0
    // and stores 1, tick 1 gives 1 and stores 2, and the output equals the tick number.
    CInstOneSampleDelay* delay = f.OneSampleDelay();
    CInstAdd* sum = f.Add<CInstAdd>(ToolboxRecord("AddPoly"));
    f.Link(f.Probe(2, 1.0f), sum, 0);
    f.Link(delay, sum, 1);
    f.Link(sum, delay, 0);
    MessageRecorder rec;
    // The build goes round the loop too: the sum asks for the delay's closure while the delay is
    // still being built. No message means the delay did get the sum's code.
    CCodeClosure closure = f.Pull(delay);
    EXPECT_TRUE(rec.Texts().empty());
    EXPECT_NE(BlockWord(closure.data, DELAY1_INPUT), 0u);
    for (int t = 0; t < 100; ++t) {
        const float expected = float(t);
        ASSERT_EQ(f.Tick(closure), (std::array<float, 4>{expected, expected, expected, expected})) << "tick " << t;
    }
    // Pulled from the sum's end the loop ends as well.
    CCodeClosure fromSum = f.Pull(sum);
    // The hundredth tick put out 99 and stored 100, so the sum adds 1 to 100.
    EXPECT_EQ(f.Tick(fromSum)[0], 101.0f);
}

TEST(OneSampleDelay, AnInputWithoutCodeIsReportedAndCountsAsZero)
{
    DelayFixture f;
    CInstOneSampleDelay* delay = f.OneSampleDelay();
    CStreamProbe* input = f.Probe(2, 5.0f);
    // This must be set before Pull, because the input's code is fetched during the build and not
    // on each tick.
    input->m_bHandsOutCode = false;
    f.Link(input, delay, 0);
    MessageRecorder rec;
    CCodeClosure closure = f.Pull(delay);
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{kNoInput});
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(f.Tick(closure), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(input->Calls(), 0u);

    // The same message is expected without any link. The fixture and recorder are new, so the list
    // holds only what this build reports.
    DelayFixture unlinked;
    MessageRecorder again;
    unlinked.Pull(unlinked.OneSampleDelay());
    EXPECT_EQ(again.Texts(), std::vector<std::string>{kNoInput});
}

TEST(OneSampleDelay, ABlockThatWouldPassTheDataAreaIsRefused)
{
    DelayFixture f;
    CInstOneSampleDelay* delay = f.OneSampleDelay();
    f.Link(f.Probe(2, 1.0f), delay, 0);
    // The block has a word at offset 0x34, which is 52, so 48 bytes cannot hold it. A refused
    // build must leave the fill as it was.
    f.Unit()->codeSize = kUnitDataBytes - 48;
    MessageRecorder rec;
    CCodeClosure closure = f.Pull(delay);
    EXPECT_EQ(closure.code, 0u);
    EXPECT_EQ(closure.data, 0u);
    EXPECT_EQ(f.Unit()->codeSize, kUnitDataBytes - 48);
    EXPECT_FALSE(rec.Texts().empty());
}

TEST(OneSampleDelay, WithoutSseTheSingleVoiceVariantDelaysLaneZero)
{
    DelayFixture f;
    // The build chooses the x87 routine and its own block size by this flag, so it is cleared
    // before the delay is pulled.
    f.Builder().Synth().m_bUseSse = 0;
    CInstOneSampleDelay* delay = f.OneSampleDelay();
    CStreamProbe* input = f.Probe(2, 0.0f);
    input->m_bX87 = true;
    f.Link(input, delay, 0);
    const int fill = f.Unit()->codeSize;
    CCodeClosure closure = f.Pull(delay);
    EXPECT_EQ(closure.code, DWORD(reinterpret_cast<UINT_PTR>(&OneSampleDelayX87Tick)));
    EXPECT_EQ(f.Unit()->codeSize, fill + DELAY1_X87_BLOCK_BYTES);
    float previous = 0.0f;
    for (DWORD t = 0; t < 5; ++t) {
        input->SetAll(float(t) + 0.5f);
        EXPECT_EQ(CallClosureX87(&closure, t), previous) << "tick " << t;
        previous = float(t) + 0.5f;
    }
    // The block already holds 4.5 for the next tick, but stamp 4 must go on answering 3.5.
    EXPECT_EQ(CallClosureX87(&closure, 4), 3.5f) << "cached for the stamp";
}

TEST(OneSampleDelay, HasAPolyInputAndOutputThatLinkRecordsReach)
{
    DelayFixture f;
    CInstOneSampleDelay* delay = f.OneSampleDelay();
    ASSERT_EQ(delay->m_inputs.GetSize(), 1);
    ASSERT_EQ(delay->m_outputs.GetSize(), 1);
    EXPECT_EQ(delay->GetInput(0)->m_name, "polyBipolarInput");
    EXPECT_EQ(delay->GetOutput(0)->m_name, "polyBipolarOutput");
    ASSERT_NE(delay->GetInput(0)->m_pSymbInput, nullptr);
    ASSERT_NE(delay->GetOutput(0)->m_pSymbOutput, nullptr);
    EXPECT_EQ(delay->TypeId(), 102);

    CStreamProbe* source = f.Probe(2, 0.0f);
    // Link records name their two components by these ids, so both must be set before the records
    // are loaded.
    source->instId = 1;
    delay->instId = 2;
    // Link records: source -> delay input 0, then one naming input 1 and one naming output
    // 3 of the delay, which it does not have.
    CMemFile file;
    {
        // The archive sits in a scope of its own because its destructor flushes the buffered
        // bytes; only then does the file hold all three records.
        CArchive ar(&file, CArchive::store);
        // After the leading word come the source's id and output index, then the target's id and
        // input index.
        ar << WORD(1) << BYTE(1) << BYTE(0) << BYTE(2) << BYTE(0);
        ar << WORD(1) << BYTE(1) << BYTE(0) << BYTE(2) << BYTE(1);
        ar << WORD(1) << BYTE(2) << BYTE(3) << BYTE(1) << BYTE(0);
    }
    CMemFile in(file.GetData(), file.GetLength());
    CArchive ar(&in, CArchive::load);
    CInstModule* root = f.Builder().Root();
    MessageRecorder rec;
    std::vector<CLink*> links;
    // All links read from one archive, so the loading order decides which record each gets:
    // links[1] names the missing input, links[2] the missing output.
    for (int i = 0; i < 3; ++i) {
        links.push_back(new CLink(root));
        root->AddLink(links.back());
        links.back()->LoadBin(ar);
    }
    EXPECT_TRUE(rec.Texts().empty());
    EXPECT_EQ(links[0]->m_pInstInput, delay->GetInput(0));
    EXPECT_EQ(links[0]->m_pInstOutput, source->GetOutput(0));
    // If either end cannot be found, both stay null, even though the other end exists, and no
    // message is given.
    for (CLink* bad : {links[1], links[2]}) {
        EXPECT_EQ(bad->m_pInstInput, nullptr);
        EXPECT_EQ(bad->m_pInstOutput, nullptr);
    }
    // The failed links must not be counted at the connectors they did name correctly.
    EXPECT_EQ(delay->GetInput(0)->GetLinkCount(), 1);
    EXPECT_EQ(source->GetOutput(0)->GetLinkCount(), 1);
    source->SetAll(2.0f);
    CCodeClosure closure = f.Pull(delay);
    // The first tick only stores the 2.0 and answers 0; the value arrives with the second.
    f.Tick(closure);
    EXPECT_EQ(f.Tick(closure)[3], 2.0f);
}
