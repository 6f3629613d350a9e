// The five mask converters' real routines, run through the closure thunk on a code unit:
// thresholds with NaN lanes, upward crossings, rising sync edges, the readers, chains of
// two, the speed they do not tell, and what they build without an input. Lanes are
// compared as 32-bit words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "components/InstAdd.h"
#include "components/InstPTrigToPoly.h"
#include "components/InstPolyToSync.h"
#include "components/InstPolyToTrig.h"
#include "components/InstSyncToPTrig.h"
#include "components/InstSyncToPoly.h"
#include "components/StreamBlockLayouts.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

// Both mask kinds use the same two words with opposite sense: all ones is a true sync lane but an
// idle trigger lane, and zero is a false sync lane but a firing trigger. A rising sync edge is
// therefore expected as F in a trigger row.
constexpr DWORD T = 0xFFFFFFFF;  // sync true; trigger: none
constexpr DWORD F = 0;           // sync false; trigger now
const DWORD kOne = 0x3F800000;   // the bits of 1.0

using Bits = std::array<DWORD, 4>;

// Copies the bit pattern, where a cast would convert the number. All ones read as a float is a
// NaN, which compares unequal even to itself, so masks enter the probe as floats but are checked
// as words.
float FromBits(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::array<float, 4> FloatsOf(const Bits& bits)
{
    return {FromBits(bits[0]), FromBits(bits[1]), FromBits(bits[2]), FromBits(bits[3])};
}

// Puts converters, their sources and a running stamp on top of the stream fixture. A test links
// everything first, then pulls the closure, then ticks it, because the threshold and the input are
// taken when the block is built.
class MaskFixture : public StreamFixture {
public:
    template <typename T>
    T* Converter()
    {
        return Add<T>(TableRecord(T::kTypeId));
    }
    // Picks the class at run time so that table-driven cases can name a converter by its id. Any
    // id other than the four listed gives a CInstSyncToPTrig, so a mistyped id is not reported
    // here.
    CInst* ConverterOf(int typeId)
    {
        switch (typeId) {
        case CInstPolyToSync::kTypeId: return Converter<CInstPolyToSync>();
        case CInstSyncToPoly::kTypeId: return Converter<CInstSyncToPoly>();
        case CInstPolyToTrig::kTypeId: return Converter<CInstPolyToTrig>();
        case CInstPTrigToPoly::kTypeId: return Converter<CInstPTrigToPoly>();
        default: return Converter<CInstSyncToPTrig>();
        }
    }
    // The converter of the type with a probe at its input 0, kept in `source`.
    CInst* FedConverter(int typeId, CStreamProbe*& source)
    {
        CInst* converter = ConverterOf(typeId);
        source = Probe(2, 0.0f);
        Link(source, converter, 0);
        return converter;
    }
    // A float source at input 1 of the threshold converter.
    CRecordingInst* Threshold(CInst* converter, float value)
    {
        // The caller gets the source back so that it can change the answer later. Such a change
        // reaches only blocks built afterwards.
        CRecordingInst* source = Add<CRecordingInst>(Builder().Record("Threshold", {}, {"floatOutput"}));
        source->m_floatAnswer = value;
        Builder().Link(source, 0, converter, 1);
        return source;
    }
    // Each call uses up a new stamp. A block that sees the stamp it already holds answers its
    // stored row without computing, so reusing one would hide a changed input.
    Bits TickBits(const CCodeClosure& closure) { return RunClosureBits(&closure, Stamp()); }

private:
    DWORD Stamp() { return m_stamp++; }
    DWORD m_stamp = 0;
};

const float kNaN = std::nanf("");

}  // namespace

// The comparison is "not below" rather than "at or above", and the two differ for NaN: a NaN lane
// fails every ordered comparison, so it is not below 0.5 and comes out true. Likewise -0.0 equals
// 0.0 and counts as at the threshold.
TEST(MaskStreams, PolyToSyncIsTrueWhereTheInputIsNotBelowTheThreshold)
{
    struct Case {
        const char* name;
        std::array<float, 4> in;
        float threshold;
        Bits out;
    };
    const Case cases[] = {
        {"at, above, below, NaN", {0.5f, 0.7f, 0.49f, kNaN}, 0.5f, {T, T, F, T}},
        {"negative threshold", {-1.0f, -0.25f, 0.0f, -INFINITY}, -0.5f, {F, T, T, F}},
        {"infinity is not below", {INFINITY, 0.0f, -0.0f, 1e-30f}, 0.0f, {T, T, T, T}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaskFixture f;
        CInstPolyToSync* conv = f.Converter<CInstPolyToSync>();
        CStreamProbe* in = f.Probe(2, 0.0f);
        in->SetRow(c.in);
        f.Link(in, conv, 0);
        f.Threshold(conv, c.threshold);
        CCodeClosure closure = f.Pull(conv);
        EXPECT_EQ(f.TickBits(closure), c.out);
        // A second tick with a new stamp and the same input must give the same row, since this
        // converter depends on the present input alone.
        EXPECT_EQ(f.TickBits(closure), c.out);
    }
}

// A lane fires when its input is not below the threshold and the previous input was at or below
// it. Because "at" satisfies both halves, a lane resting exactly on the threshold fires on every
// tick.
TEST(MaskStreams, PolyToTrigTriggersOnUpwardCrossingsOnly)
{
    // Per tick, the four input lanes; threshold 0.0.
    const std::vector<std::array<float, 4>> in = {
        {-1.0f, 0.0f, 1.0f, kNaN},
        {1.0f, 0.0f, 1.0f, 1.0f},
        {1.0f, 0.0f, -1.0f, 1.0f},
        {-1.0f, 0.0f, 0.0f, -1.0f},
        {1.0f, 0.0f, 0.0f, kNaN},
    };
    // Lane 0 goes -1, 1, 1, -1, 1: ticks 2 and 5. Lane 1 stays at the threshold: every
    // tick. Lane 2 starts above it (the previous row starts at 0.0): tick 1, then at 0.0
    // after -1: tick 4, and staying at it: tick 5. Lane 3: a NaN is not below the
    // threshold (ticks 1 and 5), and a NaN as the previous input is not at or below it.
    const std::vector<Bits> out = {
        {T, F, F, F},
        {F, F, T, T},
        {T, F, T, T},
        {T, F, F, T},
        {F, F, F, F},
    };
    MaskFixture f;
    // Input 1 stays unlinked, which is what makes the threshold 0.0 here.
    CInstPolyToTrig* conv = f.Converter<CInstPolyToTrig>();
    CStreamProbe* source = f.Probe(2, 0.0f);
    f.Link(source, conv, 0);
    CCodeClosure closure = f.Pull(conv);
    for (size_t t = 0; t < in.size(); ++t) {
        source->SetRow(in[t]);
        EXPECT_EQ(f.TickBits(closure), out[t]) << "tick " << t + 1;
    }
    // Lane 0 of the fifth row is 1.0, checked as its bits. This row is what the next tick would
    // take as the previous input.
    EXPECT_EQ(BlockInts(closure.data, MASK_THRESHOLD_PREVIOUS)[0], 0x3F800000) << "the last input is kept";
}

// The sync reader keeps the bits a lane shares with 1.0, so all ones gives 1.0, zero gives 0.0,
// and the mixed word 0x12345678 gives 0x12000000. The trigger reader gives 1.0 for a zero lane and
// 0.0 for all ones.
TEST(MaskStreams, MaskReadersTurnLanesIntoNumbersAndEdges)
{
    struct Case {
        const char* name;
        int typeId;
        std::vector<Bits> in;
        std::vector<Bits> out;
    };
    const Case cases[] = {
        {"sync to poly", CInstSyncToPoly::kTypeId, {{T, F, T, 0x12345678}}, {{kOne, F, kOne, 0x12345678 & kOne}}},
        {"trigger to poly", CInstPTrigToPoly::kTypeId, {{F, T, F, T}}, {{kOne, F, kOne, F}}},
        {"trigger to poly without triggers", CInstPTrigToPoly::kTypeId, {{T, T, T, T}, {T, T, T, T}}, {{F, F, F, F}, {F, F, F, F}}},
        // Lane 0 is true from the first tick: one trigger there, none until it was false.
        // Lane 1 true, false, true, true, false: ticks 1 and 3. Lane 2 never true. Lane 3
        // true, true, false, true, true: ticks 1 and 4.
        {"sync to trigger",
         CInstSyncToPTrig::kTypeId,
         {{T, T, F, T}, {T, F, F, T}, {T, T, F, F}, {F, T, F, T}, {T, F, F, T}},
         {{F, F, T, F}, {T, T, T, T}, {T, F, T, T}, {T, T, T, F}, {F, T, T, T}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case gives the edge detector a fresh block, whose previous row
        // counts as false. That is why a lane that is true on tick 1 fires at once.
        MaskFixture f;
        CStreamProbe* source = nullptr;
        CInst* conv = f.FedConverter(c.typeId, source);
        CCodeClosure closure = f.Pull(conv);
        for (size_t t = 0; t < c.in.size(); ++t) {
            source->SetRow(FloatsOf(c.in[t]));
            EXPECT_EQ(f.TickBits(closure), c.out[t]) << "tick " << t + 1;
        }
    }
}

// One ramp drives both chains with threshold 0.25. At 0.25 after 0.5 the level is still 1 but
// there is no crossing, as the previous value was above the threshold; 0.3 after 0.1 gives both.
TEST(MaskStreams, ChainsOfTwoGiveNumbersOfThresholdsAndCrossings)
{
    MaskFixture f;
    CStreamProbe* source = f.Probe(2, 0.0f);
    CInstPolyToSync* toSync = f.Converter<CInstPolyToSync>();
    CInstSyncToPoly* fromSync = f.Converter<CInstSyncToPoly>();
    CInstPolyToTrig* toTrig = f.Converter<CInstPolyToTrig>();
    CInstPTrigToPoly* fromTrig = f.Converter<CInstPTrigToPoly>();
    f.Link(source, toSync, 0);
    f.Link(toSync, fromSync, 0);
    f.Link(source, toTrig, 0);
    f.Link(toTrig, fromTrig, 0);
    f.Threshold(toSync, 0.25f);
    f.Threshold(toTrig, 0.25f);
    CCodeClosure levels = f.Pull(fromSync);
    CCodeClosure crossings = f.Pull(fromTrig);
    const float ramp[] = {0.0f, 0.5f, 0.25f, 0.1f, 0.3f};
    const float level[] = {0, 1, 1, 0, 1};
    const float crossing[] = {0, 1, 0, 0, 1};
    for (DWORD t = 0; t < 5; ++t) {
        source->SetAll(ramp[t]);
        EXPECT_EQ(RunClosure(&levels, t)[2], level[t]) << "tick " << t;
        EXPECT_EQ(RunClosure(&crossings, t)[2], crossing[t]) << "tick " << t;
    }
    // Only the two threshold converters read the probe, and each calls it itself even when the
    // stamps are equal: 5 ticks times 2 is 10 calls.
    EXPECT_EQ(source->Calls(), 5u * 2) << "one call per converter and tick";
}

TEST(MaskStreams, ConvertersTellNoSpeedSoAnArithmeticPartnerPlaysAlone)
{
    MaskFixture f;
    CInst* converters[5];
    for (int k = 0; k < 5; ++k)
        converters[k] = f.ConverterOf(311 + k);
    for (CInst* conv : converters)
        EXPECT_EQ(conv->GetSpeedLeft(1, 0), -1) << conv->GetClassName();
    // The adder gets a mask converter that reports -1 as its speed and an ordinary stream. It
    // hands on the stream's own code and data unchanged, so no adding block stands between them.
    CInstAdd* add = f.Add<CInstAdd>(ToolboxRecord("AddPoly"));
    CStreamProbe* stream = f.Probe(2, 0.75f);
    f.Link(converters[1], add, 0);
    f.Link(stream, add, 1);
    CCodeClosure closure = f.Pull(add);
    EXPECT_EQ(closure.code, stream->Code());
    EXPECT_EQ(closure.data, stream->Data());
}

// A block is cut from the unit's data area at the current fill, which then grows by the block's
// size. Its first word is the last stamp and starts as 0xFFFFFFFF, so a tick with that stamp
// matches at once and returns the prepared row without calling the source. For trigger outputs
// that row is all ones, so nothing fires before the first real tick.
TEST(MaskStreams, BlocksHoldTheirConstantsAndAResultRowBeforeTheFirstTick)
{
    struct Case {
        const char* name;
        int typeId;
        int bytes;
        void (*routine)();
        DWORD firstRow;  // what the synth's first tick (stamp -1) answers
    };
    const Case cases[] = {
        {"poly to sync", CInstPolyToSync::kTypeId, 96, &PolyToSyncTick, F},
        {"sync to poly", CInstSyncToPoly::kTypeId, 96, &SyncToPolyTick, F},
        {"poly to trigger", CInstPolyToTrig::kTypeId, 96, &PolyToTrigTick, T},
        {"trigger to poly", CInstPTrigToPoly::kTypeId, 96, &PTrigToPolyTick, F},
        {"sync to trigger", CInstSyncToPTrig::kTypeId, 112, &SyncToPTrigTick, T},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaskFixture f;
        CStreamProbe* source = nullptr;
        CInst* conv = f.FedConverter(c.typeId, source);
        // Must be read before the pull, since building the block moves it.
        const int fill = f.Unit()->codeSize;
        CCodeClosure closure = f.Pull(conv);
        EXPECT_EQ(closure.code, DWORD(reinterpret_cast<UINT_PTR>(c.routine)));
        EXPECT_EQ(closure.data, DWORD(reinterpret_cast<UINT_PTR>(f.Unit()->m_pData + fill)));
        EXPECT_EQ(f.Unit()->codeSize, fill + c.bytes);
        EXPECT_EQ(BlockWord(closure.data, 0), 0xFFFFFFFFu);
        EXPECT_EQ(RunClosureBits(&closure, 0xFFFFFFFF), (Bits{c.firstRow, c.firstRow, c.firstRow, c.firstRow}));
        EXPECT_EQ(source->Calls(), 0u);
        // Once per unit; a second request answers the same block.
        CCodeClosure again = f.Pull(conv);
        EXPECT_EQ(again.data, closure.data);
        EXPECT_EQ(f.Unit()->codeSize, fill + c.bytes);
    }
}

TEST(MaskStreams, EachUnitKeepsTheThresholdOfItsBuild)
{
    MaskFixture f;
    CInstPolyToSync* conv = f.Converter<CInstPolyToSync>();
    CStreamProbe* source = f.Probe(2, 0.5f);
    f.Link(source, conv, 0);
    CRecordingInst* threshold = f.Threshold(conv, 0.25f);
    CCodeClosure first = f.Pull(conv);
    EXPECT_EQ(BlockRow(first.data, MASK_THRESHOLD), (std::array<float, 4>{0.25f, 0.25f, 0.25f, 0.25f}));
    threshold->m_floatAnswer = 0.75f;
    // A converter keeps one block per unit, so a second unit with its own id is needed to make it
    // read the threshold again. The unit holds the block's memory and has to outlive the runs of
    // `second`.
    std::unique_ptr<CDynCode> keep(new CDynCode(DynCodeIdCounter++));
    CCodeClosure second;
    conv->GetPointersLeft(keep.get(), &second.code, &second.data, 0);
    // With the input at 0.5, the first block still compares with 0.25 and is true, although the
    // source now answers 0.75; the second compares with 0.75 and is false.
    EXPECT_EQ(RunClosureBits(&first, 7), (Bits{T, T, T, T}));
    EXPECT_EQ(RunClosureBits(&second, 7), (Bits{F, F, F, F}));
    // Without a link the threshold is 0.0.
    MaskFixture g;
    CInstPolyToTrig* trig = g.Converter<CInstPolyToTrig>();
    CCodeClosure closure = g.Pull(trig);
    EXPECT_EQ(BlockRow(closure.data, MASK_THRESHOLD), (std::array<float, 4>{0, 0, 0, 0}));
    // Compared as integers because a row of all ones is NaN when read as floats and would not
    // equal itself.
    EXPECT_EQ(BlockInts(closure.data, MASK_THRESHOLD_ONES), (std::array<int, 4>{-1, -1, -1, -1}));
}

// Without a callable input a reader works on zero lanes, and each gives them its own meaning:
// false for sync to poly, a trigger on every tick for trigger to poly, and no rising edge for sync
// to trigger.
TEST(MaskStreams, ReadersWithoutAnInputSayItOnceAndReadZeros)
{
    struct Case {
        const char* name;
        int typeId;
        const char* text;
        Bits out;  // of x = 0
    };
    const Case cases[] = {
        {"sync to poly", CInstSyncToPoly::kTypeId, "CInstSyncToPoly::InitCodeMMX> pInputFunc==NULL", {F, F, F, F}},
        {"trigger to poly", CInstPTrigToPoly::kTypeId, "CInstPTrigToPoly::InitCodeMMX> pInputFunc==NULL",
         {kOne, kOne, kOne, kOne}},
        {"sync to trigger", CInstSyncToPTrig::kTypeId, "CInstSyncToPTrig::InitCodeMMX> pInputFunc==NULL", {T, T, T, T}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaskFixture f;
        // A producer that answers data but no code is not called either.
        CStreamProbe* source = nullptr;
        CInst* conv = f.FedConverter(c.typeId, source);
        // Has to be set before the pull, when the input is taken. The data address alone is not
        // kept: the block's input word stays zero.
        source->m_bHandsOutCode = false;
        MessageRecorder rec;
        CCodeClosure closure = f.Pull(conv);
        f.Pull(conv);
        // Two pulls give one message, because the second is answered from the block already built.
        EXPECT_EQ(rec.Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(BlockWord(closure.data, MASK_READER_INPUT), 0u);
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(f.TickBits(closure), c.out);
    }
    // The threshold converters show nothing.
    MaskFixture f;
    MessageRecorder rec;
    CCodeClosure sync = f.Pull(f.Converter<CInstPolyToSync>());
    f.Pull(f.Converter<CInstPolyToTrig>());
    EXPECT_TRUE(rec.Texts().empty());
    EXPECT_EQ(f.TickBits(sync), (Bits{T, T, T, T})) << "0.0 is not below the threshold 0.0";
}

// Asking twice for the same unit must reach the consumer once, or a shared branch would be built
// again for each path that leads to it.
TEST(MaskStreams, AUnitTravelsDownstreamOnceAndAFullAreaGivesNoStream)
{
    MaskFixture f;
    CInstSyncToPTrig* conv = f.Converter<CInstSyncToPTrig>();
    CRecordingInst* consumer = f.Add<CRecordingInst>(f.Builder().Record("Consumer", {"ptrigInput"}, {}));
    f.Link(conv, consumer, 0);
    conv->BuildCodeRight(f.Unit(), 0);
    conv->BuildCodeRight(f.Unit(), 0);
    EXPECT_EQ(consumer->m_calls.size(), 1u);
    // Leaves 96 bytes, which would hold a block of any of the other four converters but is 16
    // short of the 112 needed here. The request then answers zero for both code and data and
    // leaves the fill where it was.
    f.Unit()->codeSize = kUnitDataBytes - 96;
    MessageRecorder rec;
    CCodeClosure closure = f.Pull(conv);
    EXPECT_EQ(closure.code, 0u);
    EXPECT_EQ(closure.data, 0u);
    EXPECT_EQ(f.Unit()->codeSize, kUnitDataBytes - 96);
}
