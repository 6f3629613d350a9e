// The Dyn operators, table lookups and saw lane by lane: per-lane operands of every kind,
// what each member's rows hold after the data pass and after a note, the speeds the members
// answer, which table a table member's record chooses, and the tables' own entries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "components/InstEynAdd.h"
#include "components/InstEynFloat.h"
#include "components/InstEynFreqToTableIndex.h"
#include "components/InstEynMult.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynPower2.h"
#include "components/InstEynSaw.h"
#include "components/InstEynSqrt.h"
#include "components/InstEynTable.h"
#include "components/InstEynToInt.h"
#include "components/InstEynWrap.h"
#include "components/tables/DynTables.h"
#include "components/tables/WaveTables.h"
#include "engine/PassStamp.h"
#include "tests/components/DynFixture.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/MessageRecorder.h"

namespace {

using Row = std::array<float, 4>;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// NaN never equals itself, so two NaN lanes are matched explicitly; infinities of one sign compare
// equal as usual, and so do 0 and -0.
bool SameLane(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// A table member of the type, fed by DynToInt of the row.
Row Lookup(short typeId, Row indexes)
{
    // The group is local, so a lookup builds its own code and block; the row is returned by value
    // and outlives them.
    DynGroup g;
    CInstEynTable* table = g.Member<CInstEynTable>(typeId);
    g.Link(g.Op<CInstEynToInt>(g.In(indexes)), table, 0);
    return g.Tick(g.Pull(g.Out(table)));
}

}  // namespace

TEST(DynOperatorLanes, TwoInputOperatorsComputeEachLaneFromItsOwnOperands)
{
    // Wrap subtracts y where x is not less than y, and 0 elsewhere: 1.25 with y 0.5 gives 0.75, -2
    // with y -1 stays -2, and 0 with y -1 gives 0 - (-1) = 1. A NaN y also counts as "not less",
    // so NaN is subtracted and the lane becomes NaN. In the mult row, 1e20 * 1e20 exceeds the
    // float range and gives infinity.
    const struct {
        const char* name;
        int op;  // 0 add, 1 mult, 2 wrap
        Row x, y, expected;
    } cases[] = {
        {"add with infinities and signs", 0, {1e30f, -2, kInf, 0.5f}, {1e30f, 2, 1, -0.25f}, {2e30f, 0, kInf, 0.25f}},
        {"mult with zero, sign and NaN", 1, {0, -3, kNaN, 1e20f}, {5, 4, 1, 1e20f}, {0, -12, kNaN, kInf}},
        // y differs per lane: each lane compares with its own y.
        {"wrap per lane", 2, {0.5f, 2, 1.25f, -2}, {1, 2, 0.5f, -1}, {0.5f, 0, 0.75f, -2}},
        // Subtracted once only: 2y or more stays at y or above.
        {"wrap once", 2, {5, 3, 0, 1}, {2, 1, -1, kNaN}, {3, 2, 1, kNaN}},
    };
    for (const auto& c : cases) {
        DynGroup g;
        CInst* op = nullptr;
        if (c.op == 0)
            op = g.Op<CInstEynAdd>(g.In(c.x), g.In(c.y));
        else if (c.op == 1)
            op = g.Op<CInstEynMult>(g.In(c.x), g.In(c.y));
        else
            op = g.Op<CInstEynWrap>(g.In(c.x), g.In(c.y));
        const Row result = g.Tick(g.Pull(g.Out(op)));
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(SameLane(result[i], c.expected[i])) << c.name << " lane " << i << ": " << result[i];
    }
}

TEST(DynOperatorLanes, OperandsOfOneOutputOnBothInputsReadTheSameSlot)
{
    DynGroup g;
    CInstEynIn* in = g.In({1, 2, -3, 0.5f});
    CInstEynMult* square = g.Op<CInstEynMult>(in, in);
    const CCodeClosure closure = g.Pull(g.Out(square));
    // Slots are compared after the pull, because the build assigns them. One producer linked twice
    // must not get a second row, or the two factors could differ.
    EXPECT_EQ(square->m_inputSlot0, square->m_inputSlot1);
    EXPECT_EQ(g.Tick(closure), (Row{1, 4, 9, 0.25f}));
}

TEST(DynOperatorLanes, PowerOfTwoReadsItsInputOfTheTickBeforeAndZeroAtALanesStart)
{
    DynGroup g;
    CStreamProbe* probe = nullptr;
    CInstEynIn* in = g.In({0.5f, 0.5f, 0.5f, 0.5f}, &probe);
    CInstEynPower2* power = g.Op<CInstEynPower2>(in);
    const CCodeClosure closure = g.Pull(g.Out(power));
    // The member owns three rows of 16 bytes, starting at its result slot; the offsets 16 and 32
    // below step through them.
    const int s = power->m_resultSlot;

    // The rows after the data pass: result 0, row A 0, row B 1.0, all lane variables.
    EXPECT_EQ(BlockRow(closure.data, s), (Row{0, 0, 0, 0}));
    EXPECT_EQ(BlockRow(closure.data, s + 16), (Row{0, 0, 0, 0}));
    EXPECT_EQ(BlockRow(closure.data, s + 32), (Row{1, 1, 1, 1}));
    const CLaneVariable* rowB = LaneVariableAt(g.Unit(), closure.data, s + 32);
    ASSERT_NE(rowB, nullptr);
    // m_initial keeps the raw bits of the float, here those of 1.0f, which a note writes back into
    // its lane.
    EXPECT_EQ(rowB->m_initial, 0x3F800000u);
    ASSERT_NE(LaneVariableAt(g.Unit(), closure.data, s), nullptr);
    ASSERT_NE(LaneVariableAt(g.Unit(), closure.data, s + 16), nullptr);

    // Results lag the input by one tick: the second tick gives 2^0.5 from the first tick's 0.5,
    // and the third gives 2^1, 2^-1, 2^0 and 2^0.25 from the second's row. In the fifth tick the
    // new voice has cleared lane 2's input slot, so that lane gives 2^0 = 1 while the others give
    // 2.
    const struct {
        Row input;
        int startLane;  // a new voice before the tick, -1 none
        Row expected;
    } ticks[] = {
        {{0.5f, 0.5f, 0.5f, 0.5f}, -1, {1, 1, 1, 1}},                     // the slot still holds 0
        {{1, -1, 0, 0.25f}, -1, {1.41421356f, 1.41421356f, 1.41421356f, 1.41421356f}},
        {{0, 0, 0, 0}, -1, {2, 0.5f, 1, 1.18920712f}},
        {{1, 1, 1, 1}, -1, {1, 1, 1, 1}},
        {{1, 1, 1, 1}, 2, {2, 2, 1, 2}},  // lane 2's input slot restarts at 0
        {{1, 1, 1, 1}, -1, {2, 2, 2, 2}},
    };
    int t = 0;
    for (const auto& tick : ticks) {
        probe->SetRow(tick.input);
        // The 7 makes the restore visible: without it, a row B that still held its 1.0 would pass
        // the check even if the note wrote nothing.
        if (tick.startLane >= 0) {
            // A note restores row B of its lane, whatever it held.
            reinterpret_cast<float*>(UINT_PTR(closure.data) + s + 32)[tick.startLane] = 7.0f;
            g.StartVoice(short(tick.startLane));
            EXPECT_EQ(BlockRow(closure.data, s + 32)[size_t(tick.startLane)], 1.0f);
        }
        const Row result = g.Tick(closure);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(result[i], tick.expected[i], 1e-6f) << "tick " << t << " lane " << i;
        ++t;
    }
}

TEST(DynOperatorLanes, PowerOfTwoSeesTheInputOfThisTickWhenAnEarlierConsumerPlacedItsCode)
{
    // The sum places input 1's code before input 0's: x is computed before the power reads it.
    DynGroup g;
    CStreamProbe* probe = nullptr;
    CInstEynIn* x = g.In({0, 0, 0, 0}, &probe);
    CInstEynPower2* power = g.Op<CInstEynPower2>(x);
    const CCodeClosure closure = g.Pull(g.Out(g.Op<CInstEynAdd>(power, x)));
    // Both ticks show 2^x + x of the current row: 1 gives 2 + 1 = 3 and -1 gives 0.5 - 1 = -0.5. A
    // power that lagged by a tick would start from 0 and give 1 + 1 = 2 in the first lane.
    const struct {
        Row x, expected;
    } ticks[] = {
        {{1, -1, 0.5f, 0}, {3, -0.5f, 1.91421356f, 1}},
        {{0, 1, -0.5f, -1}, {1, 3, 0.20710678f, -0.5f}},
    };
    for (const auto& t : ticks) {
        probe->SetRow(t.x);
        const Row result = g.Tick(closure);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(result[i], t.expected[i], 1e-6f) << i;
    }
}

TEST(DynOperatorLanes, AMemberBehindAProducerWithoutASlotReadsZerosInsideTheBlock)
{
    // The phase comes through a sum with one input unlinked, which takes no slot; the saw
    // still plays from its note input and reads phase index 0.
    MessageRecorder rec;
    BuildNoteSawTablesOnce();
    DynGroup g;
    CInstEynSaw* saw = g.Member<CInstEynSaw>();
    // Only input 0 is linked, so the sum gives no stream, and its operands 100 to 400 must not
    // reach the saw's phase.
    CInstEynAdd* half = g.Op<CInstEynAdd>(g.In({100, 200, 300, 400}));
    CInstEynToInt* phase = g.Op<CInstEynToInt>(half);
    g.Link(phase, saw, 0);
    g.Link(g.Op<CInstEynToInt>(g.In({60, 61, 62, 63})), saw, 1);
    CInstEynOut* out = g.Out(saw);
    const CCodeClosure closure = g.Pull(out);
    ASSERT_NE(closure.code, 0u);
    // Even without a producer's row, the phase converter must read a full 16-byte row inside the
    // block: at or above the first slot, and ending no later than the block does. Anything else
    // would read header fields or memory past the block.
    EXPECT_GE(phase->m_inputSlot, kDynFirstSlot);
    EXPECT_LE(phase->m_inputSlot + 16, out->m_exit.m_blockSize);
    // Index note * kWaveTableSize is the first entry of that note's table, which is what phase 0
    // selects.
    EXPECT_EQ(g.Tick(closure), (Row{SawNoteTables[60 * kWaveTableSize], SawNoteTables[61 * kWaveTableSize],
                                    SawNoteTables[62 * kWaveTableSize], SawNoteTables[63 * kWaveTableSize]}));
    EXPECT_TRUE(rec.Texts().empty());
}

TEST(DynOperatorLanes, ToIntRoundsEachLaneAndAnUnlinkedInputGivesAFixedIndex)
{
    // Ties go to the even integer, so 0.5 gives 0, 1.5 gives 2 and -2.5 gives -2. Values outside
    // the int range, positive ones and infinity included, give 0x80000000. 2147483520 is the
    // largest float below 2^31 and still converts exactly. 0.49999997 must give 0, which adding
    // 0.5 and truncating in float arithmetic could turn into 1.
    const struct {
        Row input;
        std::array<int, 4> expected;
    } cases[] = {
        {{0.5f, 1.5f, -0.5f, -2.5f}, {0, 2, 0, -2}},
        {{1e10f, -1e10f, kInf, 2147483520.0f}, {int(0x80000000u), int(0x80000000u), int(0x80000000u), 2147483520}},
        {{65535.4f, -65536.6f, 0.49999997f, 100.5f}, {65535, -65537, 0, 100}},
    };
    for (const auto& c : cases) {
        DynGroup g;
        const CCodeClosure closure = g.Pull(g.Out(g.Op<CInstEynToInt>(g.In(c.input))));
        // The exit passes on integers here, so the lanes are taken as raw bits; read as floats
        // they would be meaningless.
        const std::array<DWORD, 4> lanes = RunClosureBits(&closure, 0);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(int(lanes[i]), c.expected[i]) << c.input[i];
    }

    // Unlinked: the chain behind it gives one fixed value in every lane, tick after tick
    // (silence when the unlinked input makes the chain give no stream, or one table entry).
    MessageRecorder rec;
    BuildDynTablesOnce();
    DynGroup g;
    CInstEynTable* cosine = g.Member<CInstEynTable>(171);
    CInstEynToInt* toInt = g.Member<CInstEynToInt>();
    g.Link(toInt, cosine, 0);
    const CCodeClosure closure = g.Pull(g.Out(cosine));
    ASSERT_NE(closure.code, 0u);
    const Row first = g.Tick(closure);
    // Ones are the cosine table's entry 0, reached by any index whose low 16 bits are zero, such
    // as 0 or 0x80000000.
    EXPECT_TRUE(first == (Row{0, 0, 0, 0}) || first == (Row{1, 1, 1, 1})) << first[0];
    EXPECT_EQ(g.Tick(closure), first);
    EXPECT_TRUE(rec.Texts().empty());
}

TEST(DynOperatorLanes, MembersAnswerTheirInputsSpeedOnceAndTwoForAStampSeenBefore)
{
    DynGroup g;
    CInstEynIn* in = g.In({1, 1, 1, 1});
    CInst* members[] = {g.Op<CInstEynOneOverX>(in), g.Op<CInstEynSqrt>(in), g.Op<CInstEynPower2>(in),
                        g.Op<CInstEynToInt>(in)};
    for (CInst* member : members) {
        // Both questions carry one stamp, so the first walks to the input and the second meets the
        // member's record of that stamp. A new stamp per member keeps one member's walk from
        // affecting the next.
        const UINT stamp = TakePassStamp();
        EXPECT_EQ(member->GetSpeedLeft(stamp, 0), 2) << member->GetClassName();
        EXPECT_EQ(member->GetSpeedLeft(stamp, 0), 2) << member->GetClassName();
    }
    // Without a link the one-input operators give no stream; a float leaf is always 2.
    CInst* unlinked[] = {g.Member<CInstEynOneOverX>(), g.Member<CInstEynSqrt>(), g.Member<CInstEynPower2>()};
    // A fresh stamp is needed to see -1, since a stamp the member has already met is answered with
    // 2.
    for (CInst* member : unlinked)
        EXPECT_EQ(member->GetSpeedLeft(TakePassStamp(), 0), -1) << member->GetClassName();
    EXPECT_EQ(g.Member<CInstEynFloat>()->GetSpeedLeft(TakePassStamp(), 0), 2);

    // Saw: the larger of its inputs; its stamp guard answers 2 the second time.
    CInstEynSaw* saw = g.Member<CInstEynSaw>();
    EXPECT_EQ(saw->GetSpeedLeft(TakePassStamp(), 0), -1);
    g.Link(g.Op<CInstEynToInt>(in), saw, 1);
    // Taken after the link, so that the request above does not count as seen. Input 0 is still
    // unlinked, and the note input's 2 outweighs it.
    const UINT stamp = TakePassStamp();
    EXPECT_EQ(saw->GetSpeedLeft(stamp, 0), 2);
    EXPECT_EQ(saw->GetSpeedLeft(stamp, 0), 2);
}

TEST(DynOperatorLanes, AFloatLeafHoldsItsValueThroughNotesAndZeroWithoutALink)
{
    DynGroup g;
    CInstEynFloat* value = g.Member<CInstEynFloat>();
    CRecordingInst* source = g.FloatSource(0.75f, value, 0);
    CInstEynOut* out = g.Out(value);
    const CCodeClosure closure = g.Pull(out);
    EXPECT_EQ(value->m_resultSlot, 0x20);
    // The leaf takes one 16-byte row at 0x20, so the block ends at 0x30.
    EXPECT_EQ(out->m_exit.m_blockSize, 0x30);
    ASSERT_EQ(value->m_rows.size(), 1u);
    // The leaf remembers the unit and slot of its row, which is how a later change of value can
    // find the playing block.
    EXPECT_EQ(value->m_rows[0].m_pUnit, g.Unit());
    EXPECT_EQ(value->m_rows[0].m_resultSlot, 0x20);
    EXPECT_EQ(g.Tick(closure), (Row{0.75f, 0.75f, 0.75f, 0.75f}));

    source->m_floatAnswer = -4.0f;
    // Changing the source's answer alone has no effect on the block; the trigger makes the leaf
    // ask again and store -4.
    value->TriggerId(source, TakePassStamp(), 0);
    // A restart of a held note and a new voice both keep the new value.
    g.Unit()->ResetFlaggedVariables(1);
    // A note puts lane variables back to their starting values. If the trigger had changed the row
    // but left a starting value of 0.75 behind, lane 3 would fall back to it here.
    g.StartVoice(3);
    EXPECT_EQ(g.Tick(closure), (Row{-4, -4, -4, -4}));
    EXPECT_EQ(BlockRow(closure.data, 0x20), (Row{-4, -4, -4, -4}));

    DynGroup h;
    CInstEynFloat* unlinked = h.Member<CInstEynFloat>();
    const CCodeClosure zero = h.Pull(h.Out(unlinked));
    EXPECT_EQ(h.Tick(zero), (Row{0, 0, 0, 0}));
    // A trigger with no source and no link must leave the row at zero.
    unlinked->TriggerId(nullptr, TakePassStamp(), 0);
    EXPECT_EQ(h.Tick(zero), (Row{0, 0, 0, 0}));
}

TEST(DynOperatorLanes, AGroupOfEveryOperatorKeepsTheCallersEcxEsiEbpAndFpuStack)
{
    BuildDynTablesOnce();
    BuildNoteSawTablesOnce();
    DynGroup g;
    // The operands keep the sum finite: y is positive, so its root is not NaN, and the reciprocal
    // is taken of 3. The negative lane of x goes to operators that accept it.
    CInstEynIn* x = g.In({0.25f, -0.5f, 0.75f, 1});
    CInstEynIn* y = g.In({1, 2, 0.5f, 4});
    CInstEynFloat* value = g.Member<CInstEynFloat>();
    g.FloatSource(3.0f, value, 0);
    CInst* sum = g.Op<CInstEynAdd>(g.Op<CInstEynMult>(x, y), g.Op<CInstEynWrap>(x, y));
    CInst* roots = g.Op<CInstEynAdd>(g.Op<CInstEynSqrt>(y), g.Op<CInstEynOneOverX>(value));
    CInst* power = g.Op<CInstEynPower2>(x);
    // y times 3 gives 3, 6, 1.5 and 12, which convert to the indexes 3, 6, 2 and 12.
    CInstEynToInt* index = g.Op<CInstEynToInt>(g.Op<CInstEynMult>(y, value));
    CInstEynTable* cosine = g.Member<CInstEynTable>(171);
    g.Link(index, cosine, 0);
    CInstEynSaw* saw = g.Member<CInstEynSaw>();
    g.Link(index, saw, 0);
    g.Link(g.Op<CInstEynFreqToTableIndex>(index), saw, 1);
    CInst* all = g.Op<CInstEynAdd>(g.Op<CInstEynAdd>(sum, roots), g.Op<CInstEynAdd>(power, g.Op<CInstEynAdd>(cosine, saw)));
    const CCodeClosure closure = g.Pull(g.Out(all));
    ASSERT_NE(closure.code, 0u);
    // Stamp 1 comes twice, so a call repeated within a tick is covered as well as calls that start
    // a new one.
    for (DWORD stamp : {0u, 1u, 1u, 2u}) {
        alignas(16) float out[4];
        EXPECT_EQ(CallClosureChecked(&closure, stamp, out), 0u) << "stamp " << stamp;
        for (float lane : out)
            EXPECT_TRUE(std::isfinite(lane));
    }
}

TEST(DynOperatorLanes, SlotsRunUpstreamOwnSlotsFirstAndInputsInIndexOrder)
{
    BuildDynTablesOnce();
    DynGroup g;
    // Add(Mult(a, b), Sqrt(Power2(c))) and beside it Saw(ToInt(d), FreqToTableIndex(ToInt(e))).
    CInstEynIn* a = g.In({1, 1, 1, 1});
    CInstEynIn* b = g.In({1, 1, 1, 1});
    CInstEynIn* c = g.In({1, 1, 1, 1});
    CInstEynMult* mult = g.Op<CInstEynMult>(a, b);
    CInstEynPower2* power = g.Op<CInstEynPower2>(c);
    CInstEynSqrt* root = g.Op<CInstEynSqrt>(power);
    CInstEynAdd* add = g.Op<CInstEynAdd>(mult, root);
    CInstEynOut* out = g.Out(add);
    g.Pull(out);
    // A member places its own rows, then everything behind input 0, then everything behind input
    // 1. An entry takes two rows, so b follows a at 0x40 + 0x20 = 0x60; the power takes three, so
    // c follows it at 0x90 + 0x30 = 0xC0, and c's two rows end the block at 0xE0.
    const struct {
        const char* name;
        int slot, expected;
    } slots[] = {
        {"add", add->m_resultSlot, 0x20},   {"mult", mult->m_resultSlot, 0x30}, {"a", a->m_resultSlot, 0x40},
        {"b", b->m_resultSlot, 0x60},       {"sqrt", root->m_resultSlot, 0x80}, {"power", power->m_resultSlot, 0x90},
        {"c", c->m_resultSlot, 0xC0},       {"block", out->m_exit.m_blockSize, 0xE0},
    };
    for (const auto& s : slots)
        EXPECT_EQ(s.slot, s.expected) << s.name;

    DynGroup h;
    CInstEynIn* d = h.In({1, 1, 1, 1});
    CInstEynIn* e = h.In({1, 1, 1, 1});
    CInstEynToInt* phase = h.Op<CInstEynToInt>(d);
    CInstEynToInt* bin = h.Op<CInstEynToInt>(e);
    CInstEynFreqToTableIndex* note = h.Op<CInstEynFreqToTableIndex>(bin);
    CInstEynSaw* saw = h.Member<CInstEynSaw>();
    h.Link(phase, saw, 0);
    h.Link(note, saw, 1);
    CInstEynOut* sawOut = h.Out(saw);
    h.Pull(sawOut);
    // The same order holds for the saw: the phase branch fills 0x30 to 0x5F before the note branch
    // begins at 0x60. Its input slots are the result slots of its producers, so nothing is copied
    // between members.
    const struct {
        const char* name;
        int slot, expected;
    } sawSlots[] = {
        {"saw", saw->m_resultSlot, 0x20},    {"phase", phase->m_resultSlot, 0x30}, {"d", d->m_resultSlot, 0x40},
        {"note", note->m_resultSlot, 0x60},  {"bin", bin->m_resultSlot, 0x70},     {"e", e->m_resultSlot, 0x80},
        {"block", sawOut->m_exit.m_blockSize, 0xA0}, {"saw input 0", saw->m_inputSlot0, 0x30},
        {"saw input 1", saw->m_inputSlot1, 0x60},
    };
    for (const auto& s : sawSlots)
        EXPECT_EQ(s.slot, s.expected) << s.name;
}

TEST(DynTableLookups, EachTableTypeReadsItsEntryModulo65536InEveryLane)
{
    BuildDynTablesOnce();
    // The low 16 bits of the index choose the entry: 65536 reads entry 0, -1 reads 65535, and
    // -16384 reads 49152, where the sine is -1. Sine entry 32768 is compared with the table
    // itself, because the sine of a rounded pi is not exactly 0.
    const struct {
        short typeId;
        Row indexes;
        Row expected;
    } cases[] = {
        {172, {0, 16384, 65536, -1}, {0, 1, 0, DynSineTable[65535]}},
        {172, {32768, 49152, 65536 + 16384, -16384}, {DynSineTable[32768], -1, 1, -1}},
        {171, {0, 32768, 16384, 65536 + 32768}, {1, -1, DynCosineTable[16384], -1}},
        {183, {32768, 0, 65535, -32768}, {1, DynExp2Table[0], DynExp2Table[65535], 1}},
    };
    for (const auto& c : cases) {
        const Row lanes = Lookup(c.typeId, c.indexes);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(lanes[i], c.expected[i]) << "type " << c.typeId << " index " << c.indexes[i];
    }
}

TEST(DynTableLookups, TheTablesHoldTheirCurvesInExtendedPrecision)
{
    BuildDynTablesOnce();
    const long double twoPi = 2.0 * 3.141592653589793;  // the double, then extended steps
    for (int i : {0, 1, 777, 8192, 16383, 16384, 30000, 32768, 49152, 65535}) {
        const long double at = i * twoPi * (1.0L / 65536.0L);
        // EXPECT_FLOAT_EQ accepts up to four units in the last place, which leaves room for
        // differences between math libraries.
        EXPECT_FLOAT_EQ(DynSineTable[i], float(std::sin(at))) << i;
        EXPECT_FLOAT_EQ(DynCosineTable[i], float(std::cos(at))) << i;
        // The exponent runs from -1.25 at entry 0 through 0 at entry 32768, giving exactly 1, to
        // just under +1.25 at entry 65535.
        EXPECT_FLOAT_EQ(DynExp2Table[i], float(std::pow(2.0L, i * (1.0L / 65536.0L) * 2.5L - 1.25L))) << i;
    }
    EXPECT_NEAR(DynExp2Table[0], 0.4204f, 1e-4f);
    EXPECT_EQ(DynExp2Table[32768], 1.0f);
    EXPECT_LT(DynExp2Table[65535], std::pow(2.0f, 1.25f));
    EXPECT_NEAR(DynExp2Table[65535], 2.3784f, 1e-3f);
}

TEST(DynTableLookups, TheRecordsKeyOrIdChoosesTheTableAndTheSavedId)
{
    BuildDynTablesOnce();
    // With a record id of 0 the key decides; with 171, 172 or 183 the id does, even where the key
    // is empty or lacks the prefix. An unknown key without an id is still saved as 172, and its
    // null table skips the lookup.
    const struct {
        WORD recordId;
        const char* key;
        WORD savedId;
        const float* table;
    } cases[] = {
        {0, "DynTableCosine", 171, DynCosineTable},
        {171, "Cosine", 171, DynCosineTable},
        {0, "DynTableExp2", 183, DynExp2Table},
        {183, "", 183, DynExp2Table},
        {0, "DynTableSine", 172, DynSineTable},
        {172, "Sine", 172, DynSineTable},
        {0, "Other", 172, nullptr},
    };
    for (const auto& c : cases) {
        DynGroup g;
        CSymbol* record = g.Builder().Record(c.key, {"dynIntInput"}, {"dynOutput"});
        // Set before the member is created, since the member makes its choice from the record it
        // is given.
        record->m_typeId = c.recordId;
        CInstEynTable* table = g.Add<CInstEynTable>(record);
        EXPECT_EQ(RecordTypeId(SaveComponentRecord(*table)), c.savedId) << c.key;
        if (!c.table)
            continue;
        g.Link(g.Op<CInstEynToInt>(g.In({1000, 20000, 40000, 60000})), table, 0);
        const Row lanes = g.Tick(g.Pull(g.Out(table)));
        EXPECT_EQ(lanes, (Row{c.table[1000], c.table[20000], c.table[40000], c.table[60000]})) << c.key;
    }
}

TEST(DynTableLookups, FrequencyBinsWrapAt1024AndGiveNotesOfTheMap)
{
    DynGroup g;
    // Bins wrap by their low ten bits: 1024 becomes 0, 1023 + 3072 becomes 1023, and so does -1.
    const CCodeClosure closure =
        g.Pull(g.Out(g.Op<CInstEynFreqToTableIndex>(g.Op<CInstEynToInt>(g.In({0, 1024, 1023 + 1024 * 3, -1})))));
    const std::array<DWORD, 4> notes = RunClosureBits(&closure, 0);
    EXPECT_EQ(int(notes[0]), 58);
    EXPECT_EQ(int(notes[1]), 58);
    EXPECT_EQ(int(notes[2]), FreqToNoteMap[1023]);
    EXPECT_EQ(int(notes[3]), FreqToNoteMap[1023]);
    // Notes from 1 to 127 stay inside the saw's tables, so its note mask leaves them unchanged.
    for (int bin = 0; bin < kFreqToNoteBins; ++bin) {
        ASSERT_GE(FreqToNoteMap[bin], 1) << bin;
        ASSERT_LE(FreqToNoteMap[bin], 127) << bin;
    }
}

TEST(DynTableLookups, SawMasksItsNoteToTheTablesAndItsPhaseTo16Bits)
{
    BuildNoteSawTablesOnce();
    // The note keeps its low 7 bits and the phase its low 16: 60 + 128 and -68 both give note 60,
    // -1 gives note 127, and phase 65541 gives 5. Without the masks these lanes would read outside
    // the tables.
    const struct {
        Row phase, note;
        int expectedNote[4];
        int expectedPhase[4];
    } cases[] = {
        {{5, 65536 + 5, -1, 1000}, {60 + 128, -68, 60 + 256, 0}, {60, 60, 60, 0}, {5, 5, 65535, 1000}},
        {{0, 32768, 65535, 12345}, {127, 128 + 127, -1, 1}, {127, 127, 127, 1}, {0, 32768, 65535, 12345}},
    };
    for (const auto& c : cases) {
        DynGroup g;
        CInstEynSaw* saw = g.Member<CInstEynSaw>();
        g.Link(g.Op<CInstEynToInt>(g.In(c.phase)), saw, 0);
        g.Link(g.Op<CInstEynToInt>(g.In(c.note)), saw, 1);
        const Row lanes = g.Tick(g.Pull(g.Out(saw)));
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(lanes[i], SawNoteTables[size_t(c.expectedNote[i]) * kWaveTableSize + size_t(c.expectedPhase[i])])
                << "lane " << i;
    }
}
