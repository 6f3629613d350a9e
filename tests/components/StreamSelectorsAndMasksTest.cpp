// The anchor and the poly switch as seen from both ends of a stream link, and the five mask
// converters through their real routines against a per-lane model: arbitrary bit patterns,
// thresholds met exactly, NaN and infinite lanes, and each unit's own state.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>
#include "components/InstAnchorDot.h"
#include "components/InstBSwitchPoly.h"
#include "components/InstPTrigToPoly.h"
#include "components/InstPolyToSync.h"
#include "components/InstPolyToTrig.h"
#include "components/InstSyncToPTrig.h"
#include "components/InstSyncToPoly.h"
#include "engine/PassStamp.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

using Bits = std::array<DWORD, 4>;
// A mask lane that is set. Read as a float these bits are a NaN, which matters wherever a mask is
// fed to a threshold converter.
constexpr DWORD kAll = 0xFFFFFFFF;
// The bits of 1.0f. And-ing a full mask lane with them gives 1.0, and an empty lane gives 0.0.
constexpr DWORD kOneBits = 0x3F800000;


// A producer that records the requests that reach it and answers what the test sets.
CRecordingInst* AddProducer(StreamFixture& f)
{
    // The answers are set to recognisable values so that a passed-on answer can be told from a
    // selector's own -1, 0 or 0.0. The code and data words are not real addresses: tests may
    // compare them but must not run them as a closure.
    CRecordingInst* producer = f.Add<CRecordingInst>(f.PolyRecord("Producer", 0));
    producer->m_speedAnswer = 0;
    producer->m_floatAnswer = 0.625f;
    producer->m_codeAnswer = 0x1234;
    producer->m_dataAnswer = 0x5678;
    return producer;
}
CRecordingInst* AddConsumer(StreamFixture& f, CInst* producer)
{
    CRecordingInst* consumer = f.Add<CRecordingInst>(f.PolyRecord("Consumer", 1));
    f.Link(producer, consumer, 0);
    return consumer;
}
// Links a boolean source to input 1 of the target, where the poly switch reads its state. The
// source is returned so that a test can change its answer later without relinking.
CRecordingInst* AddBoolean(StreamFixture& f, CInst* target, bool value)
{
    CRecordingInst* source = f.Add<CRecordingInst>(f.Builder().Record("Bool", {}, {"binaryOutput"}));
    source->m_boolAnswer = value;
    f.Builder().Link(source, 0, target, 1);
    return source;
}

}  // namespace

// A recording producer sits before the selector and a recording consumer behind it. Requests from
// the right must show up in the producer's call list with the same unit and stamp, and
// announcements from the left must show up in the consumer's list.
TEST(StreamSelectors, EveryRequestPassesThroughWithItsUnitAndStampOrStopsAtAnOpenSwitch)
{
    const struct {
        const char* name;
        int kind;     // 0 anchor, 1 switch with its boolean, 2 switch without a boolean link
        bool on;      // the switch's boolean
        bool linked;  // input 0 linked
    } cases[] = {
        {"anchor", 0, true, true},
        {"unlinked anchor", 0, true, false},
        {"switch on", 1, true, true},
        {"switch off", 1, false, true},
        {"switch without boolean", 2, false, true},
        {"switch on, unlinked", 1, true, false},
    };
    for (const auto& c : cases) {
        StreamFixture f;
        CRecordingInst* producer = AddProducer(f);
        CInst* selector = nullptr;
        if (c.kind == 0) {
            selector = f.Add<CInstAnchorDot>(ToolboxRecord("AnchorDot"));
        } else {
            selector = f.Add<CInstBSwitchPoly>(TableRecord(CInstBSwitchPoly::kTypeId));
            if (c.kind == 1)
                AddBoolean(f, selector, c.on);
        }
        if (c.linked)
            f.Link(producer, selector, 0);
        CRecordingInst* consumer = AddConsumer(f, selector);
        // Speed and closure need both the link and the boolean. Rows of kind 0 carry on = true so
        // that the same expression serves the anchor, and the row without a boolean link carries
        // false because an unlinked boolean counts as off.
        const bool passes = c.linked && c.on;

        const UINT stamp = TakePassStamp();
        EXPECT_EQ(selector->GetSpeedLeft(stamp, 0), passes ? 0 : -1) << c.name;
        DWORD code = 0, data = 0;
        selector->GetPointersLeft(f.Unit(), &code, &data, 0);
        EXPECT_EQ(code, passes ? 0x1234u : 0u) << c.name;
        EXPECT_EQ(data, passes ? 0x5678u : 0u) << c.name;
        // Uses a stamp other than the speed request's, so the recorded call shows that the value
        // request carries its own stamp and not one kept from before.
        const float value = selector->GetValueLeft(f.Unit(), stamp + 1, 0);
        // Only the anchor passes the value; the switch answers 0.0 even when on.
        EXPECT_EQ(value, c.kind == 0 && c.linked ? 0.625f : 0.0f) << c.name;

        std::vector<std::string> expected;
        // Lists the calls in the order made above. The pointer entry stops after the unit, and the
        // comparison below is a prefix test (rfind at position 0), so the rest of that call is
        // left unchecked.
        if (passes) {
            expected.push_back("GetSpeedLeft(" + CRecordingInst::Arg(stamp) + ") @0");
            expected.push_back("GetPointersLeft(" + CRecordingInst::Arg(static_cast<const void*>(f.Unit())) + ",");
        }
        if (c.kind == 0 && c.linked)
            expected.push_back("GetValueLeft(" + CRecordingInst::Arg(static_cast<const void*>(f.Unit())) + "," +
                               CRecordingInst::Arg(stamp + 1) + ") @0");
        // An assertion and not an expectation, because the loop below indexes the recorded calls
        // by the expected count. For a closed switch the expected list is empty, which proves that
        // the requests stopped before the producer.
        ASSERT_EQ(producer->m_calls.size(), expected.size()) << c.name;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(producer->m_calls[i].rfind(expected[i], 0), 0u) << c.name << ": " << producer->m_calls[i];

        // Announcements travel on every time they arrive while the stream passes.
        selector->BuildCodeRight(f.Unit(), 0);
        // Sends the same unit again, at input 1 this time. The consumer must see two calls, both
        // at its own input 0, so the selector neither filters repeats nor passes on the number of
        // the input.
        selector->BuildCodeRight(f.Unit(), 1);
        // The input link plays no part here: an unlinked anchor and an unlinked switch that is on
        // still pass announcements on, although their speed and closure requests fail.
        const size_t announced = c.kind == 0 || c.on ? 2u : 0u;
        ASSERT_EQ(consumer->m_calls.size(), announced) << c.name;
        for (const std::string& call : consumer->m_calls)
            EXPECT_EQ(call, "BuildCodeRight(" + CRecordingInst::Arg(static_cast<const void*>(f.Unit())) + ") @0")
                << c.name;
    }
}

TEST(StreamSelectors, TheSwitchReadsItsBooleanAtEveryRequestAndTheRecordsKeepTheirIds)
{
    StreamFixture f;
    CRecordingInst* producer = AddProducer(f);
    CInstBSwitchPoly* poly = f.Add<CInstBSwitchPoly>(TableRecord(CInstBSwitchPoly::kTypeId));
    f.Link(producer, poly, 0);
    CRecordingInst* boolean = AddBoolean(f, poly, false);
    EXPECT_EQ(poly->GetSpeedLeft(TakePassStamp(), 0), -1);
    // Changes the source's answer without sending an event. The next request must already see it,
    // which would fail if the switch kept the boolean from the request before.
    boolean->m_boolAnswer = true;
    EXPECT_EQ(poly->GetSpeedLeft(TakePassStamp(), 0), 0);
    // An event at either input builds nothing and passes nothing.
    producer->Clear();
    poly->TriggerId(boolean, TakePassStamp(), 1);
    poly->TriggerId(producer, TakePassStamp(), 0);
    EXPECT_TRUE(producer->m_calls.empty());

    EXPECT_EQ(RecordTypeId(SaveComponentRecord(*poly)), 130);
    // Both components are built on the same made-up record and still save different ids, 116 and
    // 130, so the id follows the class and not the record.
    CSymbol* other = f.Builder().Record("Other", {"anchorInput"}, {"anchorOutput"});
    EXPECT_EQ(RecordTypeId(SaveComponentRecord(*f.Add<CInstAnchorDot>(other))), 116);
    EXPECT_EQ(RecordTypeId(SaveComponentRecord(*f.Add<CInstBSwitchPoly>(other))), 130);
}

namespace {

// One lane of a mask converter as its table reads; p is the previous row's lane.
struct MaskLane {
    DWORD p = 0;  // 0.0 and zero bits alike
    // Gives the expected bits for input x and then moves the lane on by one tick, so it must be
    // called once per tick and in tick order.
    DWORD Tick(WORD typeId, DWORD x, float threshold)
    {
        const float xf = FloatOfBits(x);
        // Written as "not below" and not as ">=", because a comparison with NaN is false: a NaN
        // lane counts as not below any threshold.
        const bool notBelow = !(xf < threshold);
        DWORD result = 0;
        switch (typeId) {
        case 311: result = notBelow ? kAll : 0; break;
        // A zero lane is the trigger. It needs the previous value at or below the threshold and
        // the present one not below it, so a lane resting on the threshold fires on each tick:
        // with 0.5 after 0.5 and threshold 0.5 both halves hold. After a NaN the first half is
        // false and nothing fires.
        case 313: result = FloatOfBits(p) <= threshold && notBelow ? 0 : kAll; break;
        // Works on bits, not on truth values: 0x12345678 comes out as 0x12000000, neither 0.0 nor
        // 1.0.
        case 312: result = x & kOneBits; break;
        case 314: result = ~x & kOneBits; break;
        // Bits newly set since the previous row come out as 0, the others as 1. With x =
        // 0x3F800000 after p = 0 the result is 0xC07FFFFF; a full lane in the next tick then gives
        // 0x3F800000.
        case 315: result = ~(x & ~p); break;
        }
        // The two trigger makers remember their input. The other three depend on the present row
        // alone, so p stays 0 for them.
        if (typeId == 313 || typeId == 315)
            p = x;
        return result;
    }
};

// Builds the converter for a type id from 311 to 315. The default branch stands for 315, so a new
// id needs a case of its own or it becomes a CInstSyncToPTrig.
CInst* AddConverter(StreamFixture& f, WORD typeId)
{
    CSymbol* record = TableRecord(short(typeId));
    switch (typeId) {
    case 311: return f.Add<CInstPolyToSync>(record);
    case 312: return f.Add<CInstSyncToPoly>(record);
    case 313: return f.Add<CInstPolyToTrig>(record);
    case 314: return f.Add<CInstPTrigToPoly>(record);
    default: return f.Add<CInstSyncToPTrig>(record);
    }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(MaskConverters, EveryLaneFollowsItsConvertersTableTickByTick)
{
    // Number inputs for the threshold converters, mask inputs (any bits) for the readers.
    const std::vector<Bits> numbers = {
        {BitsOfFloat(-1), BitsOfFloat(0.5f), BitsOfFloat(kNaN), BitsOfFloat(0.49999997f)},
        {BitsOfFloat(1), BitsOfFloat(0.5f), BitsOfFloat(0), BitsOfFloat(0.5f)},
        {BitsOfFloat(1), BitsOfFloat(-kInf), BitsOfFloat(kNaN), BitsOfFloat(kInf)},
        {BitsOfFloat(-1), BitsOfFloat(0.5f), BitsOfFloat(1), BitsOfFloat(-0.0f)},
        {BitsOfFloat(1), BitsOfFloat(0.75f), BitsOfFloat(-1), BitsOfFloat(0.5f)},
        {BitsOfFloat(0.5f), BitsOfFloat(0.5f), BitsOfFloat(0.5f), BitsOfFloat(0.5f)},
    };
    const std::vector<Bits> masks = {
        {kAll, 0, 0x12345678, 0x80000000},
        {kAll, kAll, 0xC0800001, 0},
        {0, kAll, 0x12345678, 0x3F800000},
        {0, 0, kAll, kAll},
        {kAll, 0xFFFFFFFE, 0, kAll},
    };
    // An unlinked threshold is modelled as 0.0. With minus infinity no lane is ever below, and a
    // trigger needs a previous value of minus infinity: in the rows above that happens once, in
    // lane 1 of the fourth tick.
    const struct {
        WORD typeId;
        float threshold;
        bool thresholdLinked;
    } cases[] = {
        {311, 0.5f, true}, {311, 0.0f, false}, {313, 0.5f, true}, {313, 0.0f, false}, {313, -kInf, true},
        {312, 0, false},   {314, 0, false},    {315, 0, false},
    };
    for (const auto& c : cases) {
        MessageRecorder rec;
        StreamFixture f;
        CInst* converter = AddConverter(f, c.typeId);
        CStreamProbe* input = f.Probe(2, 0.0f);
        f.Link(input, converter, 0);
        if (c.thresholdLinked) {
            CRecordingInst* source = f.Add<CRecordingInst>(f.Builder().Record("Threshold", {}, {"floatOutput"}));
            source->m_floatAnswer = c.threshold;
            f.Builder().Link(source, 0, converter, 1);
        }
        const CCodeClosure closure = f.Pull(converter);
        ASSERT_NE(closure.code, 0u) << c.typeId;
        MaskLane model[4];
        // The threshold converters compare numbers, so they get the rows with exact hits, NaN and
        // infinities. The others take bits as they are and get the arbitrary patterns.
        const std::vector<Bits>& rows = c.typeId == 311 || c.typeId == 313 ? numbers : masks;
        DWORD stamp = 0;
        for (const Bits& row : rows) {
            input->SetRow({FloatOfBits(row[0]), FloatOfBits(row[1]), FloatOfBits(row[2]), FloatOfBits(row[3])});
            const Bits got = RunClosureBits(&closure, stamp);
            // Asked again in the same tick: the result row, without a new computation.
            EXPECT_EQ(RunClosureBits(&closure, stamp), got);
            ++stamp;
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(got[k], model[k].Tick(c.typeId, row[k], c.threshold))
                    << "type " << c.typeId << " threshold " << c.threshold << " tick " << stamp - 1 << " lane " << k;
        }
        // The closure ran twice per row, but the probe counts one call per row: the second run
        // with the same stamp did not pull the input again.
        EXPECT_EQ(input->Calls(), rows.size()) << c.typeId;
        // The probe reports speed 2, yet the converter answers -1 and a value of 0.0: its result
        // can be had through the closure and not through these two requests.
        EXPECT_EQ(converter->GetSpeedLeft(TakePassStamp(), 0), -1) << c.typeId;
        EXPECT_EQ(converter->GetValueLeft(f.Unit(), TakePassStamp(), 0), 0.0f) << c.typeId;
        EXPECT_TRUE(rec.Texts().empty()) << c.typeId;
    }
}

TEST(MaskConverters, EachUnitOfTheTriggerMakersStartsFromAFreshPreviousRow)
{
    for (WORD typeId : {WORD(313), WORD(315)}) {
        StreamFixture f;
        CInst* converter = AddConverter(f, typeId);
        CStreamProbe* input = f.Probe(2, FloatOfBits(kAll));
        f.Link(input, converter, 0);
        const CCodeClosure first = f.Pull(converter);
        // Read before the closure has run: the block's first word starts as all ones, which
        // differs from the stamps 0 to 2 used here.
        EXPECT_EQ(BlockWord(first.data, 0), 0xFFFFFFFFu) << typeId;
        const Bits once = RunClosureBits(&first, 0);
        // A NaN (all ones) held on: the trigger of the first tick only.
        EXPECT_EQ(once, (Bits{0, 0, 0, 0})) << typeId;
        // Type 313 has no threshold link and compares with 0: first 0 <= 0 and NaN is not below,
        // then NaN <= 0 is false. Type 315 gives ~(ones & ~0) = 0 first and ~(ones & 0) = ones
        // after.
        EXPECT_EQ(RunClosureBits(&first, 1), (Bits{kAll, kAll, kAll, kAll})) << typeId;
        // Releases the unit that owns the first block, so the first closure must not be run from
        // here on. Had the previous row been carried over to the new unit, the held mask would
        // give no trigger at stamp 2.
        f.NewUnit();
        const CCodeClosure second = f.Pull(converter);
        EXPECT_EQ(RunClosureBits(&second, 2), once) << typeId;
    }
}

TEST(MaskConverters, AThresholdIsPulledOnceWhenAUnitIsBuilt)
{
    for (WORD typeId : {WORD(311), WORD(313)}) {
        StreamFixture f;
        CInst* converter = AddConverter(f, typeId);
        CStreamProbe* input = f.Probe(2, 0.3f);
        f.Link(input, converter, 0);
        CRecordingInst* source = f.Add<CRecordingInst>(f.Builder().Record("Threshold", {}, {"floatOutput"}));
        source->m_floatAnswer = 0.25f;
        f.Builder().Link(source, 0, converter, 1);
        const CCodeClosure low = f.Pull(converter);
        // The threshold sits in the block at offset 32, repeated in all four lanes so that one
        // packed comparison can serve the row.
        EXPECT_EQ(BlockRow(low.data, 32), (std::array<float, 4>{0.25f, 0.25f, 0.25f, 0.25f}));
        source->m_floatAnswer = 0.5f;
        // Even an event at the threshold input leaves the row of the built unit at 0.25. The new
        // 0.5 is picked up by the unit built further down.
        converter->TriggerId(source, TakePassStamp(), 1);
        EXPECT_EQ(BlockRow(low.data, 32)[0], 0.25f) << typeId;
        // Sync: 0.3 is not below 0.25; trigger: p = 0 <= 0.25 and 0.3 not below.
        const Bits expected = typeId == 311 ? Bits{kAll, kAll, kAll, kAll} : Bits{0, 0, 0, 0};
        EXPECT_EQ(RunClosureBits(&low, 0), expected) << typeId;
        f.NewUnit();
        const CCodeClosure high = f.Pull(converter);
        EXPECT_EQ(BlockRow(high.data, 32)[3], 0.5f) << typeId;
        // With the threshold at 0.5 the held 0.3 is below it: the sync mask is empty, and the
        // trigger maker answers ones, which means no trigger.
        const Bits below = typeId == 311 ? Bits{0, 0, 0, 0} : Bits{kAll, kAll, kAll, kAll};
        EXPECT_EQ(RunClosureBits(&high, 1), below) << typeId;
    }
}

TEST(MaskConverters, ReadersWithoutInputCodeSayWhoTheyAreAndPlayAFixedRow)
{
    const struct {
        WORD typeId;
        const char* className;
    } cases[] = {{312, "CInstSyncToPoly"}, {314, "CInstPTrigToPoly"}, {315, "CInstSyncToPTrig"}};
    for (const auto& c : cases) {
        for (bool linkedWithoutCode : {false, true}) {
            MessageRecorder rec;
            StreamFixture f;
            CInst* converter = AddConverter(f, c.typeId);
            if (linkedWithoutCode) {
                CStreamProbe* input = f.Probe(2, 0.0f);
                // The probe still answers its speed but gives a closure of {0, 0}, so a link
                // without code must be treated like no link at all.
                input->m_bHandsOutCode = false;
                f.Link(input, converter, 0);
            }
            const CCodeClosure closure = f.Pull(converter);
            // A second pull for the same unit. The single text expected below shows that the
            // complaint is not repeated.
            f.Pull(converter);
            const std::vector<std::string> texts = rec.Texts();
            ASSERT_EQ(texts.size(), 1u) << c.className;
            EXPECT_EQ(texts[0].rfind(std::string(c.className) + "::", 0), 0u) << texts[0];
            const std::string tail = "pInputFunc==NULL";
            // Tests the ending of the text. The length is compared first because the unsigned
            // subtraction would wrap for a shorter text.
            EXPECT_TRUE(texts[0].size() >= tail.size() && texts[0].compare(texts[0].size() - tail.size(), tail.size(), tail) == 0)
                << texts[0];
            if (c.typeId == 315)
                EXPECT_EQ(texts[0], "CInstSyncToPTrig::InitCodeMMX> pInputFunc==NULL");
            ASSERT_NE(closure.code, 0u);
            const Bits first = RunClosureBits(&closure, 0);
            // Three different stamps force new ticks, and the row must not move although type 315
            // keeps a previous row.
            EXPECT_EQ(RunClosureBits(&closure, 1), first) << c.className;
            EXPECT_EQ(RunClosureBits(&closure, 2), first) << c.className;
        }
    }
    // A threshold converter without input 0 shows nothing.
    MessageRecorder rec;
    StreamFixture f;
    // The closure is run as well, so that neither building nor playing may produce a text.
    const CCodeClosure closure = f.Pull(AddConverter(f, 311));
    RunClosureBits(&closure, 0);
    EXPECT_TRUE(rec.Texts().empty());
}
