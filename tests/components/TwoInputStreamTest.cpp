// The two-input stream components (sum, product, larger, smaller) with their real tick
// routine: mixed input speeds, the combining instruction per class, per-voice inputs held
// at note-on, inputs without a stream or without code, feedback, and the announcement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include "components/InstAdd.h"
#include "components/InstMaxPoly.h"
#include "components/InstMinPoly.h"
#include "components/InstMinus.h"
#include "components/InstMult.h"
#include "components/InstMultPoly.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/StreamFixtures.h"

namespace {

using Row = std::array<float, 4>;
using Maker = std::function<CInst*(StreamFixture&)>;

template <typename T>
Maker MakerOf(const char* key)
{
    // The lambda keeps just the pointer to the key, which is a literal at all call sites. The 2
    // gives the record two inputs, which all the classes made this way need.
    return [key](StreamFixture& f) -> CInst* { return f.Add<T>(f.PolyRecord(key, 2)); };
}

// Comparing bytes makes a NaN equal to itself and keeps -0.0 apart from 0.0. The == of floats does
// the opposite in both cases.
bool SameBits(const Row& a, const Row& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }

std::string Text(const Row& r)
{
    return std::to_string(r[0]) + " " + std::to_string(r[1]) + " " + std::to_string(r[2]) + " " + std::to_string(r[3]);
}

const char kAddMessage[] = "CInstAdd::GetPointersLeft> speed0==-1 speed1==-1";
const char kMultMessage[] = "CInstMult::GetPointersLeft> speed0==-1 speed1==-1";

}  // namespace

TEST(TwoInputStream, MixedSpeedsOfTheInputs)
{
    enum Closure { kBuilt, kInput0, kInput1, kNone };
    struct Case {
        // A speed of 2 means a new value per sample, 0 a value held per voice since the note-on,
        // and -1 no stream at all.
        short speed0, speed1;
        short speed;      // of the output
        Closure closure;  // what a pull hands out
    };
    // With two streams the output has the faster speed. If one input has none, the other's speed
    // and closure are handed on unchanged: -1 and 2 give speed 2 and the closure of input 1.
    const Case cases[] = {
        {2, 2, 2, kBuilt},    {2, 0, 2, kBuilt},    {0, 2, 2, kBuilt},   {0, 0, 0, kBuilt},
        {-1, 0, 0, kInput1},  {-1, 2, 2, kInput1},  {0, -1, 0, kInput0}, {2, -1, 2, kInput0},
        {-1, -1, -1, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed0) + " and " + std::to_string(c.speed1));
        StreamFixture f;
        CInstAdd* add = f.Add<CInstAdd>(f.PolyRecord("AddPoly", 2));
        CStreamProbe* in0 = f.Probe(c.speed0, 1.0f);
        CStreamProbe* in1 = f.Probe(c.speed1, 10.0f);
        f.Link(in0, add, 0);
        f.Link(in1, add, 1);
        EXPECT_EQ(add->GetSpeedLeft(123456, 0), c.speed);

        MessageRecorder rec;
        // The fill level of the unit is noted before the pull, so the test can tell a newly built
        // block from a closure that is merely passed on.
        const int fill = f.Unit()->codeSize;
        CCodeClosure closure = f.Pull(add);
        if (c.closure == kNone) {
            EXPECT_EQ(closure.code, 0u);
            EXPECT_EQ(rec.Texts(), std::vector<std::string>{kAddMessage});
            continue;
        }
        EXPECT_TRUE(rec.Texts().empty());
        if (c.closure != kBuilt) {
            CStreamProbe* alone = c.closure == kInput0 ? in0 : in1;
            EXPECT_EQ(closure.code, alone->Code());
            EXPECT_EQ(closure.data, alone->Data());
            EXPECT_EQ(f.Unit()->codeSize, fill) << "nothing is built";
            continue;
        }
        EXPECT_EQ(f.Unit()->codeSize, fill + kTwoInputBlockBytes);
        EXPECT_EQ(int(BlockWord(closure.data, kTwoInputSpeed0)), c.speed0);
        EXPECT_EQ(int(BlockWord(closure.data, kTwoInputSpeed1)), c.speed1);
        // The note-on must come before the first tick, because it fills the held rows of the
        // per-voice inputs. The sum is then 1 + 10 = 11 for all four pairs that get here.
        f.StartVoice(0);
        EXPECT_EQ(f.Tick(closure)[0], 11.0f);
        in0->SetAll(2.0f);
        in1->SetAll(20.0f);
        const DWORD calls0 = in0->Calls(), calls1 = in1->Calls();
        // With speeds 2 and 0 the second tick gives 2 + 10 = 12: input 0 is read again, input 1
        // keeps its value from the note-on. The call counts below confirm that the held input was
        // not run at all.
        const float expected = (c.speed0 == 2 ? 2.0f : 1.0f) + (c.speed1 == 2 ? 20.0f : 10.0f);
        EXPECT_EQ(f.Tick(closure)[0], expected) << "per-voice inputs hold their note-on value";
        EXPECT_EQ(in0->Calls() - calls0, c.speed0 == 2 ? 1u : 0u);
        EXPECT_EQ(in1->Calls() - calls1, c.speed1 == 2 ? 1u : 0u);
        // A note in any lane refreshes the held rows of all four lanes.
        f.StartVoice(3);
        // The note starts in lane 3 but lane 0 is checked. All pairs now give 2 + 20 = 22, since
        // the held inputs have been read again.
        EXPECT_EQ(f.Tick(closure)[0], 22.0f);
    }
}

TEST(TwoInputStream, EachClassCombinesLaneByLane)
{
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        Maker make;
        Row input0, input1, expected;
    };
    // The arithmetic rows use different numbers in each lane, so a swapped lane would show: the
    // third lane of the sum is -3 + 30 = 27 and that of the product -3 * 30 = -90.
    const Case cases[] = {
        {"AddPoly", MakerOf<CInstAdd>("AddPoly"), {1, 2, -3, 0.5f}, {10, 20, 30, 0.25f}, {11, 22, 27, 0.75f}},
        {"MultMono", MakerOf<CInstMult>("MultMono"), {1, 2, -3, 0.5f}, {10, 20, 30, 0.25f}, {10, 40, -90, 0.125f}},
        {"Mult", MakerOf<CInstMultPoly>("Mult"), {1, 2, -3, 0.5f}, {10, 20, 30, 0.25f}, {10, 40, -90, 0.125f}},
        // The larger and the smaller: input 0 on equal lanes and whenever a NaN is involved.
        {"MaxPoly", MakerOf<CInstMaxPoly>("MaxPoly"), {1, 5, nan, 2}, {3, 5, 1, nan}, {3, 5, nan, 2}},
        {"MinPoly", MakerOf<CInstMinPoly>("MinPoly"), {1, 5, nan, 2}, {3, 5, 1, nan}, {1, 5, nan, 2}},
        {"MaxPoly signed zeros", MakerOf<CInstMaxPoly>("MaxPoly"), {-0.0f, 0.0f, -1, 4}, {0.0f, -0.0f, -2, 8}, {-0.0f, 0.0f, -1, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamFixture f;
        CInst* component = c.make(f);
        CStreamProbe* in0 = f.Probe(2, 0.0f);
        CStreamProbe* in1 = f.Probe(2, 0.0f);
        in0->SetRow(c.input0);
        in1->SetRow(c.input1);
        f.Link(in0, component, 0);
        f.Link(in1, component, 1);
        CCodeClosure closure = f.Pull(component);
        f.StartAllVoices();
        Row result = f.Tick(closure);
        // The bits are compared because the expected rows contain NaNs and signed zeros. For equal
        // zeros the larger keeps the sign of input 0, which a float comparison could not detect.
        EXPECT_TRUE(SameBits(result, c.expected)) << Text(result);
        EXPECT_TRUE(SameBits(BlockRow(closure.data, kTwoInputResultRow), c.expected));
    }
}

TEST(TwoInputStream, TheRoutineOfEachSpeedPairComputesWhatTheRoutineForAnySpeedsComputes)
{
    // Two components of the class in one unit, on the same inputs: one keeps the routine
    // its build picked for the pair of speeds, the other runs the routine that reads the
    // speed codes. Over a long render with notes their results and whole blocks agree.
    struct Op {
        const char* name;
        Maker make;
        TwoInputOp op;
    };
    const Op ops[] = {
        {"AddPoly", MakerOf<CInstAdd>("AddPoly"), TwoInputOp::Add},
        {"Mult", MakerOf<CInstMultPoly>("Mult"), TwoInputOp::Mult},
        {"MaxPoly", MakerOf<CInstMaxPoly>("MaxPoly"), TwoInputOp::Max},
        {"MinPoly", MakerOf<CInstMinPoly>("MinPoly"), TwoInputOp::Min},
    };
    // Pairs with a -1 are left out: they build no block, so there would be no routine to compare.
    const short pairs[][2] = {{2, 2}, {2, 0}, {0, 2}, {0, 0}};
    for (const Op& op : ops) {
        for (const auto& pair : pairs) {
            SCOPED_TRACE(std::string(op.name) + " " + std::to_string(pair[0]) + std::to_string(pair[1]));
            StreamFixture f;
            CInst* chosen = op.make(f);
            CInst* any = op.make(f);
            CStreamProbe* in0 = f.Probe(pair[0], 0.0f);
            CStreamProbe* in1 = f.Probe(pair[1], 0.0f);
            // Both components are linked to the same two probes. They read equal values in each
            // tick, and the closures stored in their blocks are equal too, which the comparison of
            // whole blocks relies on.
            for (CInst* component : {chosen, any}) {
                f.Link(in0, component, 0);
                f.Link(in1, component, 1);
            }
            const CCodeClosure a = f.Pull(chosen);
            CCodeClosure b = f.Pull(any);
            ASSERT_EQ(a.code, TwoInputRoutine(op.op, pair[0], pair[1]));
            // If the build had picked the general routine, the render would compare that routine
            // with itself and prove nothing.
            ASSERT_NE(a.code, TwoInputRoutine(op.op, -1, -1));
            // The code alone is exchanged. The second component keeps its own block, so neither
            // run can see the stamp or the rows of the other.
            b.code = TwoInputRoutine(op.op, -1, -1);
            // A fixed seed gives the same values in each run, so a reported tick can be
            // reproduced. The multiplication wraps around as unsigned arithmetic does.
            DWORD random = 99;
            auto value = [&random] {
                random = random * 1664525u + 1013904223u;
                // Now and then a NaN or a signed zero, for the larger and the smaller.
                if (random % 61 == 0)
                    return std::nanf("");
                if (random % 53 == 0)
                    return (random & 256) ? -0.0f : 0.0f;
                // The shift leaves 23 bits, 0 to 8388607. Taking off 4194304 and dividing by 65536
                // gives values from -64 to just under 64, which a float holds exactly.
                return float(int(random >> 9) - (1 << 22)) / 65536.0f;
            };
            int mismatches = 0;
            for (int t = 0; t < 20000; ++t) {
                in0->SetRow({value(), value(), value(), value()});
                in1->SetRow({value(), value(), value(), value()});
                // A note starts every 1000 ticks, moving through the lanes: tick 0 in lane 0, tick
                // 1000 in lane 1, tick 4000 in lane 0 again. The one at tick 0 fills the held rows
                // before the first comparison.
                if (t % 1000 == 0)
                    f.StartVoice(short((t / 1000) % 4));
                // The stamp is taken before Tick uses it, so both routines run with the same one.
                // It is stored in the blocks, and a different stamp would make them unequal.
                const DWORD stamp = f.NextStamp();
                const Row ra = f.Tick(a);
                const Row rb = RunClosure(&b, stamp);
                const bool same = SameBits(ra, rb) && std::memcmp(reinterpret_cast<const void*>(UINT_PTR(a.data)),
                                                                  reinterpret_cast<const void*>(UINT_PTR(b.data)),
                                                                  kTwoInputBlockBytes) == 0;
                // All mismatches are counted, but only the first three are printed, so a broken
                // routine does not flood the log with up to 20000 lines.
                if (!same && ++mismatches <= 3)
                    ADD_FAILURE() << "tick " << t << ": " << Text(ra) << " against " << Text(rb);
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

TEST(TwoInputStream, BothInputsWithoutAStreamShowTheClassMessageAtEveryRequest)
{
    struct Case {
        const char* name;
        Maker make;
        const char* message;
    };
    // The product classes share one message, and the larger and the smaller show it too. The sum
    // alone has its own text.
    const Case cases[] = {
        {"AddPoly", MakerOf<CInstAdd>("AddPoly"), kAddMessage},
        {"MultMono", MakerOf<CInstMult>("MultMono"), kMultMessage},
        {"Mult", MakerOf<CInstMultPoly>("Mult"), kMultMessage},
        {"MaxPoly", MakerOf<CInstMaxPoly>("MaxPoly"), kMultMessage},
        {"MinPoly", MakerOf<CInstMinPoly>("MinPoly"), kMultMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamFixture f;
        CInst* component = c.make(f);
        f.Link(f.Probe(-1, 1.0f), component, 1);  // a producer that tells no rate counts as unlinked
        MessageRecorder rec;
        CCodeClosure first = f.Pull(component);
        // The second pull must show the message again, so a failed build may not be remembered as
        // done.
        CCodeClosure second = f.Pull(component);
        EXPECT_EQ(first.code, 0u);
        EXPECT_EQ(second.data, 0u);
        EXPECT_EQ(rec.Texts(), (std::vector<std::string>{c.message, c.message}));
        EXPECT_EQ(component->GetSpeedLeft(99, 0), -1);
    }
}

TEST(TwoInputStream, MinusPolyFeedingASumLeavesTheOtherInputAlone)
{
    StreamFixture f;
    CInstAdd* add = f.Add<CInstAdd>(f.PolyRecord("AddPoly", 2));
    CInstMinus* minus = f.Add<CInstMinus>(f.PolyRecord("MinusPoly", 1));
    CStreamProbe* other = f.Probe(2, 4.0f);
    f.Link(f.Probe(2, 1.0f), minus, 0);
    f.Link(minus, add, 0);
    f.Link(other, add, 1);
    // The component tells -1 although its own input has a producer with speed 2. The sum therefore
    // treats input 0 as unlinked and hands on the closure of input 1 without building a block.
    EXPECT_EQ(minus->GetSpeedLeft(5, 0), -1);
    CCodeClosure closure = f.Pull(add);
    EXPECT_EQ(closure.code, other->Code());
    EXPECT_EQ(closure.data, other->Data());
}

TEST(TwoInputStream, AnInputWithoutCodeIsNeverCalled)
{
    StreamFixture f;
    CInstAdd* add = f.Add<CInstAdd>(f.PolyRecord("AddPoly", 2));
    CStreamProbe* silent = f.Probe(2, 100.0f);
    // The probe still tells speed 2, so the sum builds a block for two streams and learns of the
    // missing code from the closure it gets. The row of that input stays zero: 0 + 7 = 7.
    silent->m_bHandsOutCode = false;
    CStreamProbe* perVoice = f.Probe(0, 7.0f);
    f.Link(silent, add, 0);
    f.Link(perVoice, add, 1);
    CCodeClosure closure = f.Pull(add);
    f.StartVoice(0);
    EXPECT_EQ(f.Tick(closure), (Row{7, 7, 7, 7})) << "a per-sample input without code reads zeros";
    EXPECT_EQ(silent->Calls(), 0u);

    // A per-voice input without code keeps its held row at the note-on refresh.
    StreamFixture g;
    CInstAdd* sum = g.Add<CInstAdd>(g.PolyRecord("AddPoly", 2));
    CStreamProbe* held = g.Probe(0, 3.0f);
    CStreamProbe* lost = g.Probe(0, 5.0f);
    g.Link(held, sum, 0);
    g.Link(lost, sum, 1);
    CCodeClosure c = g.Pull(sum);
    g.StartVoice(0);
    EXPECT_EQ(g.Tick(c)[0], 8.0f);
    // Clearing the 8 bytes removes the stored code and data of input 1 after its row was filled.
    // The next note reads input 0 again and skips input 1, whose held 5 still gives 3 + 5 = 8. Its
    // single call dates from the first note.
    std::memset(reinterpret_cast<BYTE*>(UINT_PTR(c.data)) + kTwoInputClosure1, 0, 8);
    g.StartVoice(1);
    EXPECT_EQ(g.Tick(c)[1], 8.0f);
    EXPECT_EQ(lost->Calls(), 1u);
}

TEST(TwoInputStream, ComputesOncePerTickAndKeepsTheRegistersItMust)
{
    StreamFixture f;
    CInstMultPoly* mult = f.Add<CInstMultPoly>(f.PolyRecord("Mult", 2));
    CStreamProbe* in0 = f.Probe(2, 3.0f);
    CStreamProbe* in1 = f.Probe(2, 5.0f);
    f.Link(in0, mult, 0);
    f.Link(in1, mult, 1);
    CCodeClosure closure = f.Pull(mult);
    f.StartVoice(0);
    f.Tick(closure);
    // The first run with this stamp computes 3 * 5 = 15 and the second answers from the result
    // row. Without that cache the count below would be 4, not 3.
    const DWORD stamp = f.NextStamp();
    EXPECT_EQ(RunClosure(&closure, stamp)[0], 15.0f);
    EXPECT_EQ(RunClosure(&closure, stamp)[0], 15.0f);
    EXPECT_EQ(in0->Calls(), 3u) << "twice on the note-on tick, once on this one";
    EXPECT_EQ(in1->LastStamp(), stamp);
    // Stamp -1 (before the synth's first tick) answers the row as built: zero.
    f.NewUnit();
    CCodeClosure fresh = f.Pull(mult);
    // A new block carries the same all-ones stamp, so this request counts as already computed and
    // gets the zero row instead of 15.
    EXPECT_EQ(RunClosure(&fresh, 0xFFFFFFFF), (Row{0, 0, 0, 0}));
}

TEST(TwoInputStream, FeedbackIntoItselfReadsThePreviousResult)
{
    StreamFixture f;
    CInstAdd* add = f.Add<CInstAdd>(f.PolyRecord("AddPoly", 2));
    // The component asks itself for its speed, its code and, in each tick, its value. Each of
    // these requests has to find an answer already stored, or it would call itself without end.
    f.Link(add, add, 0);
    f.Link(f.Probe(2, 1.0f), add, 1);
    EXPECT_EQ(add->GetSpeedLeft(4242, 0), 2);
    CCodeClosure closure = f.Pull(add);
    ASSERT_NE(closure.code, 0u);
    f.StartVoice(0);
    // The inner request reads the row of the tick before: 0 + 1 = 1, then 1 + 1 = 2, up to 5.
    for (int t = 1; t <= 5; ++t)
        EXPECT_EQ(f.Tick(closure)[0], float(t));
}

TEST(TwoInputStream, SpeedIsAskedOncePerPassStamp)
{
    StreamFixture f;
    CInstMaxPoly* max = f.Add<CInstMaxPoly>(f.PolyRecord("MaxPoly", 2));
    CRecordingInst* in0 = f.Add<CRecordingInst>(f.PolyRecord("Recorder", 0));
    CRecordingInst* in1 = f.Add<CRecordingInst>(f.PolyRecord("Recorder", 0));
    in0->m_speedAnswer = 0;
    in1->m_speedAnswer = 2;
    f.Link(in0, max, 0);
    f.Link(in1, max, 1);
    EXPECT_EQ(max->GetSpeedLeft(10, 0), 2);
    EXPECT_EQ(in0->m_calls, std::vector<std::string>{"GetSpeedLeft(10) @0"});
    in1->m_speedAnswer = -1;
    in0->Clear();
    // Input 1 tells -1 by now, but the stamp 10 is still answered with the earlier 2. The new
    // stamp 11 asks both inputs again and gets 0 from input 0.
    EXPECT_EQ(max->GetSpeedLeft(10, 0), 2) << "the same pass stamp answers from the cache";
    EXPECT_TRUE(in0->m_calls.empty());
    EXPECT_EQ(max->GetSpeedLeft(11, 0), 0);

    // A cycle back into the component in the same pass meets the cache.
    CInstAdd* add = f.Add<CInstAdd>(f.PolyRecord("AddPoly", 2));
    f.Link(add, add, 0);
    f.Link(in0, add, 1);
    // The linked producer tells 0, so the 2 can come only from the link to itself: the component
    // holds 2 for the stamp while it is still asking its inputs.
    EXPECT_EQ(add->GetSpeedLeft(12, 0), 2);
}

TEST(TwoInputStream, AUnitArrivingAtBothInputsTravelsOnOnce)
{
    StreamFixture f;
    CInstAdd* add = f.Add<CInstAdd>(f.PolyRecord("AddPoly", 2));
    CRecordingInst* consumer = f.Add<CRecordingInst>(f.PolyRecord("Recorder", 1));
    f.Link(add, consumer, 0);
    add->BuildCodeRight(f.Unit(), 0);
    // The component remembers the unit, not the input, so the second arrival is swallowed. A
    // different unit passes again, even when it arrives at input 1 alone.
    add->BuildCodeRight(f.Unit(), 1);
    EXPECT_EQ(consumer->m_calls, std::vector<std::string>{"BuildCodeRight(" + CRecordingInst::Arg(f.Unit()) + ") @0"});
    f.NewUnit();
    add->BuildCodeRight(f.Unit(), 1);
    EXPECT_EQ(consumer->m_calls.size(), 2u);
}

TEST(TwoInputStream, TheBlockRegistersItsTriggerAndResultRow)
{
    StreamFixture f;
    CInstAdd* add = f.Add<CInstAdd>(f.PolyRecord("AddPoly", 2));
    f.Link(f.Probe(2, 1.0f), add, 0);
    f.Link(f.Probe(0, 2.0f), add, 1);
    const int fill = f.Unit()->codeSize;
    CCodeClosure closure = f.Pull(add);
    EXPECT_EQ(closure.code, TwoInputRoutine(TwoInputOp::Add, 2, 0));
    // The block starts where the unit's data ended before the pull, so the old fill level gives
    // its address.
    EXPECT_EQ(closure.data, DWORD(reinterpret_cast<UINT_PTR>(f.Unit()->m_pData + fill)));
    EXPECT_EQ(BlockWord(closure.data, 0), kNoStamp);
    ASSERT_EQ(f.Unit()->m_triggers.GetSize(), 1);
    // The trigger holds a pointer into the block. A note sets the flag there, and this tells the
    // routine to read the per-voice inputs again.
    EXPECT_EQ(static_cast<CLaneTrigger*>(f.Unit()->m_triggers.GetAt(0))->m_pFlag,
              reinterpret_cast<DWORD*>(UINT_PTR(closure.data) + kTwoInputTrigger));
    f.StartAllVoices();
    EXPECT_EQ(f.Tick(closure), (Row{3, 3, 3, 3}));
    // Resetting voice 1 clears lane 1 of the result row, which the unit can do only because the
    // build registered that row. The other lanes keep 1 + 2 = 3.
    f.Unit()->ResetVoice(1);
    EXPECT_EQ(BlockRow(closure.data, kTwoInputResultRow), (Row{3, 0, 3, 3}));
    // The same unit again: the same block.
    EXPECT_EQ(f.Pull(add).data, closure.data);
    EXPECT_EQ(f.Unit()->codeSize, fill + kTwoInputBlockBytes);
}

TEST(TwoInputStream, ABlockThatWouldPassTheDataAreaIsRefused)
{
    StreamFixture f;
    CInstMinPoly* min = f.Add<CInstMinPoly>(f.PolyRecord("MinPoly", 2));
    f.Link(f.Probe(2, 1.0f), min, 0);
    f.Link(f.Probe(2, 2.0f), min, 1);
    // The 64 bytes left are too few for the block. The pull must give an empty closure and one
    // message.
    f.Unit()->codeSize = kUnitDataBytes - 64;
    MessageRecorder rec;
    CCodeClosure closure = f.Pull(min);
    EXPECT_EQ(closure.code, 0u);
    EXPECT_EQ(closure.data, 0u);
    EXPECT_EQ(rec.Texts().size(), 1u);
    // No trigger may be left behind by the refused block, since its flag would point past the data
    // area.
    EXPECT_EQ(f.Unit()->m_triggers.GetSize(), 0);
}

TEST(TwoInputStream, SingleVoiceProductRunsOnTheFloatingPointStack)
{
    StreamFixture f;
    CInstMult* mult = f.Add<CInstMult>(f.PolyRecord("MultMono", 2));
    CStreamProbe* in0 = f.Probe(2, 3.0f);
    CStreamProbe* in1 = f.Probe(2, -1.5f);
    f.Link(in0, mult, 0);
    f.Link(in1, mult, 1);
    const int fill = f.Unit()->codeSize;
    CCodeClosure closure;
    // This is the request for a single voice. It builds a smaller block of its own kind, and its
    // routine returns one float instead of a row of four.
    mult->GetPointers2Left(f.Unit(), &closure.code, &closure.data, 0);
    EXPECT_EQ(closure.code, MultX87Routine());
    EXPECT_EQ(f.Unit()->codeSize, fill + kMultX87BlockBytes);
    EXPECT_EQ(CallClosureX87(&closure, 1), -4.5f);
    in0->SetAll(2.0f);
    // The producer now says 2, but stamp 1 still gives 3 * -1.5 = -4.5. The next stamp computes 2
    // * -1.5 = -3.
    EXPECT_EQ(CallClosureX87(&closure, 1), -4.5f) << "cached for the stamp";
    EXPECT_EQ(CallClosureX87(&closure, 2), -3.0f);
    // An input without code counts as 0.0 and is not called.
    std::memset(reinterpret_cast<BYTE*>(UINT_PTR(closure.data)) + kMultX87Closure1, 0, 8);
    const DWORD calls = in1->Calls();
    EXPECT_EQ(CallClosureX87(&closure, 3), 0.0f);
    EXPECT_EQ(in1->Calls(), calls);

    // One input without a stream: the other's closure; none: the message.
    StreamFixture g;
    CInstMult* alone = g.Add<CInstMult>(g.PolyRecord("MultMono", 2));
    MessageRecorder rec;
    CCodeClosure nothing;
    alone->GetPointers2Left(g.Unit(), &nothing.code, &nothing.data, 0);
    EXPECT_EQ(nothing.code, 0u);
    EXPECT_TRUE(rec.Saw(kMultMessage));
    CStreamProbe* only = g.Probe(2, 6.0f);
    g.Link(only, alone, 1);
    // The same component is asked again once it has a producer. It hands on that producer's
    // closure, so running it gives the 6 unchanged.
    alone->GetPointers2Left(g.Unit(), &nothing.code, &nothing.data, 0);
    EXPECT_EQ(nothing.data, only->Data());
    EXPECT_EQ(CallClosureX87(&nothing, 9), 6.0f);
}

TEST(TwoInputStream, SingleVoiceUnitsTravelOnOnceToo)
{
    StreamFixture f;
    CInstMult* mult = f.Add<CInstMult>(f.PolyRecord("MultMono", 2));
    CRecordingInst* consumer = f.Add<CRecordingInst>(f.PolyRecord("Recorder", 1));
    f.Link(mult, consumer, 0);
    mult->BuildCode2Right(f.Unit(), 0);
    mult->BuildCode2Right(f.Unit(), 1);
    // The two kinds of announcement share the memory of the last unit. After the unit has gone on
    // as a single-voice one, the ordinary announcement of the same unit is swallowed too.
    mult->BuildCodeRight(f.Unit(), 0);
    EXPECT_EQ(consumer->m_calls, std::vector<std::string>{"BuildCode2Right(" + CRecordingInst::Arg(f.Unit()) + ") @0"});
}
