// The two stream delays' blocks and ticks through their real routines: what each build
// carves, fills and registers, the per-lane delay against a ring model across the write
// index's wrap, which lanes a note clears, and the one-sample delay's type ids and message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include "components/InstNDelay.h"
#include "components/InstOneSampleDelay.h"
#include "engine/PassStamp.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

using Row = std::array<float, 4>;
// The recorder's texts are compared whole, so this must match the component's message character
// for character.
const std::string kNoInput = "CInstOneSampleDelay::GetPointersLeft> pInputFunc==NULL";

CInstNDelay* AddNDelay(StreamFixture& f)
{
    return f.Add<CInstNDelay>(TableRecord(CInstNDelay::kTypeId));
}

// Finds the unit's buffer behind a ring address taken from a block. The block holds the aligned
// start while m_pBuffer may lie below it, so each pointer is first rounded up to 16: 0x1008
// becomes 0x1010. The result is null when no buffer fits, and the buffer stays in the unit's list.
const CLaneBuffer* LaneBufferOf(CDynCode* unit, DWORD ringStart)
{
    for (int i = 0; i < unit->m_laneBuffers.GetSize(); ++i) {
        const CLaneBuffer* b = static_cast<const CLaneBuffer*>(unit->m_laneBuffers.GetAt(i));
        const UINT_PTR aligned = (reinterpret_cast<UINT_PTR>(b->m_pBuffer) + 15) & ~UINT_PTR(15);
        if (aligned == ringStart)
            return b;
    }
    return nullptr;
}

// The signal of tick t in lane k: distinct for every tick and lane.
float SignalAt(int t, int k)
{
    // The quarter steps stay exact in a float: the largest value used, 66236.75, needs far fewer
    // than 24 bits. That is why the tests can compare with == instead of a tolerance.
    return float(t + 1) + 0.25f * float(k);
}

}  // namespace

TEST(NDelayBlock, TheBuildCarvesItsBlockAndHandsItsRingToTheUnit)
{
    StreamFixture f;
    CInstNDelay* delay = AddNDelay(f);
    CStreamProbe* signal = f.Probe(2, 1.0f);
    CStreamProbe* time = f.Probe(2, 0.0f);
    f.Link(signal, delay, 0);
    f.Link(time, delay, 1);
    const CCodeClosure closure = f.Pull(delay);
    ASSERT_NE(closure.code, 0u);
    // The stamp word starts at a value that keeps a first pass with stamp 0 from being taken as
    // already answered.
    EXPECT_EQ(BlockWord(closure.data, 0x00), 0xFFFFFFFFu);
    EXPECT_EQ(BlockRow(closure.data, 0x20), (Row{0, 0, 0, 0}));
    // Each input takes two words, its code and then its data, with the signal's pair ahead of the
    // delay time's.
    EXPECT_EQ(BlockWord(closure.data, 0x30), signal->Code());
    EXPECT_EQ(BlockWord(closure.data, 0x34), signal->Data());
    EXPECT_EQ(BlockWord(closure.data, 0x38), time->Code());
    EXPECT_EQ(BlockWord(closure.data, 0x3C), time->Data());
    // The write index starts at row 0. The row after it turns seconds into ticks, one factor per
    // lane.
    EXPECT_EQ(BlockWord(closure.data, 0x60), 0u);
    EXPECT_EQ(BlockRow(closure.data, 0x70), (Row{44100, 44100, 44100, 44100}));

    const DWORD ring = BlockWord(closure.data, 0x48);
    ASSERT_NE(ring, 0u);
    // A row is four floats, 16 bytes, so an aligned start keeps every row aligned for four-lane
    // access.
    EXPECT_EQ(ring % 16, 0u);
    const CLaneBuffer* buffer = LaneBufferOf(f.Unit(), ring);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->m_nRows, 65536);
    const float* rows = reinterpret_cast<const float*>(UINT_PTR(ring));
    // The first, second, last and one middle row stand for the whole ring. It must start as zeros,
    // because a delay longer than the ticks played so far reads rows that were not written yet.
    for (int i : {0, 1, 30000, 65535})
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(rows[4 * i + k], 0.0f) << i;
    // The output row is registered with the unit as a lane variable with initial value 0, which
    // lets a voice start reset its lane.
    const CLaneVariable* output = LaneVariableAt(f.Unit(), closure.data, 0x20);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->m_initial, 0u);

    // Another unit gets a ring of its own.
    f.NewUnit();
    // The same component is pulled again, but in the new unit it has to build a new block with its
    // own ring.
    const CCodeClosure other = f.Pull(delay);
    EXPECT_NE(BlockWord(other.data, 0x48), 0u);
    EXPECT_EQ(delay->GetSpeedLeft(TakePassStamp(), 0), 2);
}

TEST(NDelayBlock, EachLaneReadsItsRingRowOfRoundedTicksAgoModulo65536)
{
    // Seconds times 44100 is rounded and then taken modulo 65,536. So 1.486 s is 65532.6, which
    // becomes 65533; 1.5 s is 66150, less 65536 is 614; and -0.5 s is -22050, which acts as 43486.
    const struct {
        const char* name;
        Row seconds;
        std::array<int, 4> ticks;  // the lane's delay modulo 65,536
    } cases[] = {
        {"none and one tick", {0.0f, 1.0f / 44100, 2.0f / 44100, 10.0f / 44100}, {0, 1, 2, 10}},
        {"longest and wrapped", {1.486f, 1.5f, 65535.0f / 44100, 65536.0f / 44100}, {65533, 614, 65535, 0}},
        {"negative and in between", {-1.0f / 44100, -0.5f, 100.0f / 44100, 30000.0f / 44100}, {65535, 65536 - 22050, 100, 30000}},
        // No integer: the conversion's 0x80000000, which the 16-bit mask takes as 0.
        {"NaN, infinite and huge", {std::nanf(""), INFINITY, -INFINITY, 1e10f}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        StreamFixture f;
        CInstNDelay* delay = AddNDelay(f);
        CStreamProbe* signal = f.Probe(2, 0.0f);
        CStreamProbe* time = f.Probe(2, 0.0f);
        time->SetRow(c.seconds);
        f.Link(signal, delay, 0);
        f.Link(time, delay, 1);
        const CCodeClosure closure = f.Pull(delay);
        // Past the write index's wrap, so that every delay reaches back into written rows.
        const int ticks = 65536 + 700;
        for (int t = 0; t < ticks; ++t) {
            signal->SetRow({SignalAt(t, 0), SignalAt(t, 1), SignalAt(t, 2), SignalAt(t, 3)});
            const Row out = f.Tick(closure);
            for (int k = 0; k < 4; ++k) {
                // A delay of 0 expects the signal of this very tick, so the tick must write its
                // row before it reads.
                const int back = t - c.ticks[size_t(k)];
                // Rows not yet written in the first round hold the zeros of the new ring.
                const float expected = back >= 0 ? SignalAt(back, k) : 0.0f;
                // A mismatch is reported once and ends this case: setting t to ticks stops the
                // outer loop and break the inner one. An ASSERT would leave the whole test and
                // skip the remaining cases.
                if (out[size_t(k)] != expected) {
                    ADD_FAILURE() << c.name << " tick " << t << " lane " << k << ": " << out[size_t(k)] << " expected "
                                  << expected;
                    t = ticks;
                    break;
                }
            }
        }
        // The index counts rows and wraps with the ring: 66236 ticks leave it at 700.
        EXPECT_EQ(BlockWord(closure.data, 0x60), DWORD(ticks % 65536)) << c.name;
    }
}

TEST(NDelayBlock, ANewVoiceClearsOnlyItsLaneOfTheRingAndARestartKeepsIt)
{
    StreamFixture f;
    CInstNDelay* delay = AddNDelay(f);
    CStreamProbe* signal = f.Probe(2, 0.0f);
    CStreamProbe* time = f.Probe(2, 3.0f / 44100);
    f.Link(signal, delay, 0);
    f.Link(time, delay, 1);
    const CCodeClosure closure = f.Pull(delay);
    for (int t = 0; t < 10; ++t) {
        signal->SetRow({SignalAt(t, 0), SignalAt(t, 1), SignalAt(t, 2), SignalAt(t, 3)});
        f.Tick(closure);
    }
    // The two calls differ in what they do to the ring: the voice start wipes lane 2 in the rows
    // already written, while the reset of lane 1 leaves its history alone.
    f.StartVoice(2);                    // a new voice in lane 2
    f.Unit()->ResetFlaggedVariables(1);  // the held note of lane 1 struck again
    // With a silent input, whatever is not zero in the next output must come from the ring.
    signal->SetAll(0.0f);
    const Row out = f.Tick(closure);
    // Three ticks ago was tick 7.
    EXPECT_EQ(out[0], SignalAt(7, 0));
    EXPECT_EQ(out[1], SignalAt(7, 1));
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], SignalAt(7, 3));
}

TEST(NDelayBlock, UnlinkedInputsPlayAFixedResultAndShowNothing)
{
    // The recorder exists before the builds, so a message from any of the three cases would be
    // caught.
    MessageRecorder rec;
    const struct {
        bool signal, time;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        StreamFixture f;
        CInstNDelay* delay = AddNDelay(f);
        CStreamProbe* signal = f.Probe(2, 5.0f);
        CStreamProbe* time = f.Probe(2, 1.0f / 44100);
        if (c.signal)
            f.Link(signal, delay, 0);
        if (c.time)
            f.Link(time, delay, 1);
        const CCodeClosure closure = f.Pull(delay);
        ASSERT_NE(closure.code, 0u);
        for (int t = 0; t < 4; ++t) {
            const Row out = f.Tick(closure);
            for (float lane : out)
                EXPECT_TRUE(std::isfinite(lane));
            // Without a signal, silence; without a delay time, the signal of this tick.
            if (!c.signal)
                EXPECT_EQ(out, (Row{0, 0, 0, 0})) << t;
            else
                EXPECT_EQ(out, (Row{5, 5, 5, 5})) << t;
        }
        // A linked input is called on every tick even when the other one is missing: the delay
        // time is still fetched four times while the output is plain silence.
        EXPECT_EQ(signal->Calls(), c.signal ? 4u : 0u);
        EXPECT_EQ(time->Calls(), c.time ? 4u : 0u);
    }
    EXPECT_TRUE(rec.Texts().empty());
}

TEST(OneSampleDelayBlock, ItsBlockHoldsThePreviousInputAndNoLaneVariables)
{
    MessageRecorder rec;
    StreamFixture f;
    CInstOneSampleDelay* delay = f.Add<CInstOneSampleDelay>(nullptr);
    CStreamProbe* input = f.Probe(2, 0.0f);
    f.Link(input, delay, 0);
    // The count is taken before the build so that the check after it sees what the build itself
    // registers. It must be nothing, or a new note would clear the held input.
    const int variables = f.Unit()->m_laneVariables.GetSize();
    const CCodeClosure closure = f.Pull(delay);
    EXPECT_EQ(f.Unit()->m_laneVariables.GetSize(), variables);
    EXPECT_EQ(BlockRow(closure.data, 0x10), (Row{0, 0, 0, 0}));
    EXPECT_EQ(BlockWord(closure.data, 0x30), input->Code());
    EXPECT_EQ(BlockWord(closure.data, 0x34), input->Data());
    EXPECT_TRUE(rec.Texts().empty());

    const Row inputs[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {-1, -2, -3, -4}, {0, 0, 0, 9}};
    Row previous = {0, 0, 0, 0};
    for (size_t t = 0; t < 4; ++t) {
        input->SetRow(inputs[t]);
        // The voices start between two ticks, and this tick must still answer {5, 6, 7, 8}, the
        // input of the tick before.
        if (t == 2)
            f.StartAllVoices();  // a note keeps what the lanes held
        // Tick uses up one stamp, so NextStamp() - 1 below names the stamp it has just run with.
        EXPECT_EQ(f.Tick(closure), previous) << t;
        // Asked again in the same tick: the same answer, the input not called again.
        EXPECT_EQ(RunClosure(&closure, f.NextStamp() - 1), previous) << t;
        // After a tick the row already holds the new input, so the old one has to be handed to the
        // output before it is overwritten.
        EXPECT_EQ(BlockRow(closure.data, 0x10), inputs[t]) << t;
        previous = inputs[t];
    }
    // Eight runs with four different stamps make four calls.
    EXPECT_EQ(input->Calls(), 4u);
    EXPECT_EQ(delay->GetSpeedLeft(TakePassStamp(), 0), 2);

    // The first output in a new unit is 0.
    f.NewUnit();
    // The probe still gives {0, 0, 0, 9}, but the new unit's block has its own empty history.
    const CCodeClosure fresh = f.Pull(delay);
    EXPECT_EQ(f.Tick(fresh), (Row{0, 0, 0, 0}));
}

TEST(OneSampleDelayBlock, AMissingInputIsNamedOncePerBuildAndTheTypeKeyPicksItsId)
{
    // A missing link and a linked input that hands out no code count as the same failure; only the
    // last case has a usable input.
    const struct {
        bool linked;
        bool handsOutCode;
        bool message;
    } cases[] = {{false, false, true}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        MessageRecorder rec;
        StreamFixture f;
        CInstOneSampleDelay* delay = f.Add<CInstOneSampleDelay>(nullptr);
        CStreamProbe* input = f.Probe(2, 3.0f);
        input->m_bHandsOutCode = c.handsOutCode;
        if (c.linked)
            f.Link(input, delay, 0);
        const CCodeClosure closure = f.Pull(delay);
        // The second pull finds the block already built, so it must not add a second message.
        f.Pull(delay);
        EXPECT_EQ(rec.Texts(), c.message ? std::vector<std::string>{kNoInput} : std::vector<std::string>{});
        ASSERT_NE(closure.code, 0u);
        f.Tick(closure);
        // The first output is 0 in every case, so only the second tick tells a working input from
        // a missing one.
        const Row second = f.Tick(closure);
        EXPECT_EQ(second, c.message ? (Row{0, 0, 0, 0}) : (Row{3, 3, 3, 3}));
    }

    // Only the Dot key gives 103; an unrelated key falls back to 102, as does a component made
    // without a record.
    const struct {
        const char* key;
        WORD id;
    } keys[] = {{"OneSampleDelayDot", 103}, {"OneSampleDelay", 102}, {"Other", 102}};
    for (const auto& k : keys) {
        StreamFixture f;
        CInstOneSampleDelay* delay =
            f.Add<CInstOneSampleDelay>(f.Builder().Record(k.key, {"polyBipolarInput"}, {"polyBipolarOutput"}));
        // The id is read back from the saved record, so this covers what is stored and not just
        // what the object holds in memory.
        EXPECT_EQ(RecordTypeId(SaveComponentRecord(*delay)), k.id) << k.key;
    }
    StreamFixture f;
    EXPECT_EQ(RecordTypeId(SaveComponentRecord(*f.Add<CInstOneSampleDelay>(nullptr))), 102);
}
