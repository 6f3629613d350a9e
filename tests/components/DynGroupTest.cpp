// The stream compiler's passes and exits: slot layouts and emitted bytes for small groups,
// the speed of diamonds and loops, groups run through the closure thunk, the exits' guards
// for a second unit, a second exit, a full code buffer, a routine longer than a buffer and
// unlinked inputs, entries without a routine and a loop through the exit; units made after
// edits of a group, of nested groups, and of a group whose first exit let it go; a group
// laid out again after its links were drawn again, and an edit in another synth.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynMult.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynPower2.h"
#include "components/InstEynSqrt.h"
#include "components/InstEynWrap.h"
#include "components/InstPolyToSync.h"
#include "components/InstSyncToPoly.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/codegen/Listing.h"
#include "tests/components/DynFixture.h"
#include "tests/support/MessageRecorder.h"

namespace {

// The standard routine's prologue up to the je's displacement, and what follows the body.
const char kPrologue[] = "56 55 83 C6 04 8B 2E 8B 45 00 3B C1 0F 84";
const char kStampStore[] = "89 4D 00";
const char kCachedReturn[] = "0F 28 85 10 00 00 00 5D 5E C3";

std::string RoutineBytes(const CCodeBuffer& buffer, int from = 0)
{
    return HexBytes(buffer.Data() + from, buffer.WriteIndex() - from);
}

int Occurrences(const CString& text, const char* word)
{
    int count = 0;
    for (int at = text.Find(word); at >= 0; at = text.Find(word, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(DynGroup, FloatIntoOneOverXTakesItsSlotsAndEmitsInOrder)
{
    MessageRecorder rec;
    DynGroup g;
    CInstEynFloat* value = g.Member<CInstEynFloat>();
    g.FloatSource(2.0f, value, 0);
    CInstEynOneOverX* inverse = g.Op<CInstEynOneOverX>(value);
    CInstEynOut* out = g.Out(inverse);

    const CCodeClosure closure = g.Pull(out);
    ASSERT_NE(closure.code, 0u);
    EXPECT_EQ(inverse->m_resultSlot, 0x20);
    EXPECT_EQ(value->m_resultSlot, 0x30);
    EXPECT_EQ(out->m_exit.m_blockSize, 0x40);
    EXPECT_EQ(closure.code, DWORD(UINT_PTR(g.m_code.Data())));
    EXPECT_EQ(closure.data, DWORD(UINT_PTR(g.Unit()->m_pData + kFirstBlockOffset)));
    EXPECT_EQ(g.Unit()->codeSize, kFirstBlockOffset + 0x40);

    // The je jumps over 34 bytes: the body (17) and the copy into the result row (14).
    EXPECT_EQ(RoutineBytes(g.m_code), std::string(kPrologue) + " 22 00 00 00 " + kStampStore +
                                          " 0F 28 85 30 00 00 00 0F 53 C0 0F 29 85 20 00 00 00"
                                          " 0F 28 85 20 00 00 00 0F 29 85 10 00 00 00 " +
                                          kCachedReturn);
    EXPECT_STREQ(out->GetString(1),
                 "movaps xmm0,dword ptr [ebp+48]\nrcpps xmm0,xmm0\nmovaps dword ptr [ebp+32],xmm0\n"
                 "movaps xmm0,dword ptr [ebp+32]\n");

    const std::array<float, 4> lanes = g.Tick(closure);
    for (float lane : lanes)
        EXPECT_TRUE(NearEstimate(lane, 0.5f)) << lane;
    EXPECT_TRUE(rec.Texts().empty());
}

TEST(DynGroup, AddOfTwoEntriesRunsThroughTheThunkOncePerTick)
{
    DynGroup g;
    CStreamProbe* probe = nullptr;
    CInstEynIn* a = g.In({1, 2, 3, 4}, &probe);
    CInstEynIn* b = g.In({10, 20, 30, 40});
    CInstEynAdd* add = g.Op<CInstEynAdd>(a, b);
    CInstEynOut* out = g.Out(add);
    const CCodeClosure closure = g.Pull(out);

    // Slots upstream from the exit, inputs in index order; each entry takes 32 bytes.
    EXPECT_EQ(add->m_resultSlot, 0x20);
    EXPECT_EQ(a->m_resultSlot, 0x30);
    EXPECT_EQ(b->m_resultSlot, 0x50);
    EXPECT_EQ(out->m_exit.m_blockSize, 0x70);
    // Input 1's code comes before input 0's.
    EXPECT_STREQ(out->GetString(1),
                 "mov eax,dword ptr [ebp+96]\n83\nf8\n0\nje 8\nlea esi,dword ptr [ebp+96]\ncall [esi]\n"
                 "movaps dword ptr [ebp+80],xmm0\n"
                 "mov eax,dword ptr [ebp+64]\n83\nf8\n0\nje 8\nlea esi,dword ptr [ebp+64]\ncall [esi]\n"
                 "movaps dword ptr [ebp+48],xmm0\n"
                 "movaps xmm0,dword ptr [ebp+48]\naddps xmm0,dword ptr [ebp+80]\nmovaps dword ptr [ebp+32],xmm0\n"
                 "movaps xmm0,dword ptr [ebp+32]\n");

    const DWORD stamp = g.NextStamp();
    EXPECT_EQ(g.Tick(closure), (std::array<float, 4>{11, 22, 33, 44}));
    EXPECT_EQ(BlockWord(closure.data, 0), stamp);
    EXPECT_EQ(BlockRow(closure.data, 0x10), (std::array<float, 4>{11, 22, 33, 44}));
    // The same stamp again returns the result row without computing.
    const DWORD calls = probe->Calls();
    probe->SetAll(100.0f);
    EXPECT_EQ(RunClosure(&closure, stamp), (std::array<float, 4>{11, 22, 33, 44}));
    EXPECT_EQ(probe->Calls(), calls);
    EXPECT_EQ(g.Tick(closure), (std::array<float, 4>{110, 120, 130, 140}));
}

TEST(DynGroup, ASecondUnitGetsABlockOfItsOwnAndNoNewCode)
{
    DynGroup g;
    CInstEynIn* a = g.In({1, 2, 3, 4});
    CInstEynFloat* value = g.Member<CInstEynFloat>();
    g.FloatSource(0.5f, value, 0);
    CInstEynOut* out = g.Out(g.Op<CInstEynAdd>(a, value));
    CCodeClosure first = g.Pull(out);
    const int written = g.m_code.WriteIndex();
    // Asked again for the same unit: the same pair, nothing done.
    const int fill = g.Unit()->codeSize;
    const CCodeClosure again = g.Pull(out);
    EXPECT_EQ(again.code, first.code);
    EXPECT_EQ(again.data, first.data);
    EXPECT_EQ(g.Unit()->codeSize, fill);

    // A unit with something else in it first: the group block lies at its own fill level.
    std::unique_ptr<CDynCode> other(new CDynCode(DynCodeIdCounter++));
    other->CarveBlock(48);
    CCodeClosure second;
    out->GetPointersLeft(other.get(), &second.code, &second.data, 0);
    EXPECT_EQ(second.code, first.code);
    EXPECT_EQ(second.data, DWORD(UINT_PTR(other->m_pData + kFirstBlockOffset + 48)));
    EXPECT_EQ(other->codeSize, kFirstBlockOffset + 48 + out->m_exit.m_blockSize);
    EXPECT_EQ(g.m_code.WriteIndex(), written);
    EXPECT_EQ(BlockWord(second.data, 0), kNoStamp);
    EXPECT_EQ(RunClosure(&second, 7), (std::array<float, 4>{1.5f, 2.5f, 3.5f, 4.5f}));
    EXPECT_EQ(RunClosure(&first, 7), (std::array<float, 4>{1.5f, 2.5f, 3.5f, 4.5f}));
}

TEST(DynGroup, UnlinkedInputsGiveNoStreamAndReadZeros)
{
    MessageRecorder rec;
    {
        // A two-input operator with one input linked answers that input's speed, but takes
        // no part: no slot, and the exit, which finds its input without a slot, keeps its
        // result row at 0.
        DynGroup g;
        CInstEynAdd* add = g.Op<CInstEynAdd>(g.In({1, 2, 3, 4}));
        EXPECT_EQ(add->GetSpeedLeft(TakePassStamp(), 0), 2);
        CInstEynOut* out = g.Out(add);
        const CCodeClosure closure = g.Pull(out);
        EXPECT_EQ(add->m_resultSlot, kDynNoSlot);
        EXPECT_EQ(add->GetEbpOutLeft(0), kDynNoSlot);
        EXPECT_EQ(out->m_exit.m_blockSize, 0x20);
        EXPECT_EQ(g.Tick(closure), (std::array<float, 4>{0, 0, 0, 0}));
    }
    {
        // Neither input linked: no stream, no slot, and the exit's result row stays 0.
        DynGroup g;
        CInstEynAdd* add = g.Op<CInstEynAdd>(nullptr);
        EXPECT_EQ(add->GetSpeedLeft(TakePassStamp(), 0), -1);
        CInstEynOut* out = g.Out(add);
        const CCodeClosure closure = g.Pull(out);
        EXPECT_EQ(add->m_resultSlot, kDynNoSlot);
        EXPECT_EQ(add->GetEbpOutLeft(0), kDynNoSlot);
        EXPECT_EQ(out->m_exit.m_blockSize, 0x20);
        EXPECT_EQ(g.Tick(closure), (std::array<float, 4>{0, 0, 0, 0}));
    }
    {
        // An exit without an input still stores the stamp and returns its zero row.
        DynGroup g;
        CInstEynOut* out = g.Out(nullptr);
        const CCodeClosure closure = g.Pull(out);
        EXPECT_EQ(RoutineBytes(g.m_code),
                  std::string(kPrologue) + " 03 00 00 00 " + kStampStore + " " + kCachedReturn);
        EXPECT_EQ(g.Tick(closure), (std::array<float, 4>{0, 0, 0, 0}));
        EXPECT_EQ(BlockWord(closure.data, 0), g.NextStamp() - 1);
    }
    {
        // An entry whose input hands out no routine: the message, and the entry reads zeros.
        DynGroup g;
        CStreamProbe* silent = g.Probe(2, 5.0f);
        silent->m_bHandsOutCode = false;
        CInstEynIn* in = g.Member<CInstEynIn>();
        g.Link(silent, in, 0);
        const CCodeClosure closure = g.Pull(g.Out(in));
        EXPECT_TRUE(rec.Saw("CInstEynIn::InitDataLeft> pInput0Func==NULL"));
        EXPECT_EQ(g.Tick(closure), (std::array<float, 4>{0, 0, 0, 0}));
    }
}

TEST(DynGroup, AnEntryWithoutARoutineGivesAZeroRow)
{
    // Each entry is input 0 of an add whose input 1, another entry, computes first and
    // leaves its four lanes in xmm0: the entry must not store what xmm0 last held.
    enum Feed { kUnlinked, kNoCode, kNoSpeed, kSyncBehindPolyToSync };
    const struct {
        const char* name;
        Feed feed;
        bool message;
    } cases[] = {
        {"unlinked input", kUnlinked, false},
        {"input without a routine", kNoCode, true},
        {"input of speed -1 with a routine", kNoSpeed, false},
        {"sync to poly behind poly to sync", kSyncBehindPolyToSync, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder rec;
        DynGroup g;
        CInstEynIn* entry = g.Member<CInstEynIn>();
        if (c.feed == kNoCode || c.feed == kNoSpeed) {
            CStreamProbe* probe = g.Probe(c.feed == kNoSpeed ? -1 : 2, 5.0f);
            probe->m_bHandsOutCode = c.feed == kNoSpeed;
            g.Link(probe, entry, 0);
        } else if (c.feed == kSyncBehindPolyToSync) {
            CInstPolyToSync* toSync = g.Member<CInstPolyToSync>();
            CInstSyncToPoly* fromSync = g.Member<CInstSyncToPoly>();
            g.Link(g.Probe(2, 5.0f), toSync, 0);
            g.Link(toSync, fromSync, 0);
            g.Link(fromSync, entry, 0);
        }
        const CCodeClosure closure = g.Pull(g.Out(g.Op<CInstEynAdd>(entry, g.In({1, 2, 3, 4}))));
        EXPECT_EQ(rec.Saw("CInstEynIn::InitDataLeft> pInput0Func==NULL"), c.message);
        for (int tick = 0; tick < 2; ++tick)
            EXPECT_EQ(g.Tick(closure), (std::array<float, 4>{1, 2, 3, 4})) << "tick " << tick;
    }
}

TEST(DynGroup, AnExitFedBackIntoItsOwnGroupReadsItsResultOfTheTickBefore)
{
    // A counter: exit -> entry -> add of 1 -> exit.
    MessageRecorder rec;
    DynGroup g;
    CInstEynIn* loop = g.Member<CInstEynIn>();
    CInstEynFloat* one = g.Member<CInstEynFloat>();
    g.FloatSource(1.0f, one, 0);
    CInstEynOut* out = g.Out(g.Op<CInstEynAdd>(loop, one));
    g.Link(out, loop, 0);

    const CCodeClosure closure = g.Pull(out);
    ASSERT_NE(closure.code, 0u);
    // The entry calls the exit's own pair for the unit.
    EXPECT_EQ(BlockWord(closure.data, loop->m_codeCell), closure.code);
    EXPECT_EQ(BlockWord(closure.data, loop->m_dataCell), closure.data);
    std::vector<float> counts;
    for (int tick = 0; tick < 4; ++tick)
        counts.push_back(g.Tick(closure)[0]);
    EXPECT_EQ(counts, (std::vector<float>{1, 2, 3, 4}));

    // A second unit counts in its own block.
    g.NewUnit();
    const CCodeClosure second = g.Pull(out);
    EXPECT_EQ(second.code, closure.code);
    EXPECT_EQ(BlockWord(second.data, loop->m_dataCell), second.data);
    EXPECT_EQ(g.Tick(second), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(g.Tick(second), (std::array<float, 4>{2, 2, 2, 2}));
    EXPECT_TRUE(rec.Texts().empty());
}

TEST(DynGroup, SpeedEndsInDiamondsAndLoops)
{
    DynGroup g;
    // A diamond: both inputs of an add from one square root.
    CInstEynSqrt* root = g.Op<CInstEynSqrt>(g.In({4, 9, 16, 25}));
    CInstEynAdd* add = g.Op<CInstEynAdd>(root, root);
    const UINT stamp = TakePassStamp();
    EXPECT_EQ(root->GetSpeedLeft(stamp, 0), 2);
    EXPECT_EQ(root->m_speedStamp, stamp);
    EXPECT_EQ(add->GetSpeedLeft(TakePassStamp(), 0), 2);

    // A loop through a delay and a reciprocal: the member that sees its own stamp answers 2.
    CInstEynDelay* delay = g.Member<CInstEynDelay>();
    CInstEynOneOverX* inverse = g.Op<CInstEynOneOverX>(delay);
    g.Link(inverse, delay, 0);
    EXPECT_EQ(delay->GetSpeedLeft(TakePassStamp(), 0), 2);
    EXPECT_EQ(inverse->GetSpeedLeft(TakePassStamp(), 0), 2);

    // The diamond's square root computes once, and the add reads its slot twice.
    CInstEynOut* out = g.Out(add);
    const CCodeClosure closure = g.Pull(out);
    const std::array<float, 4> lanes = g.Tick(closure);
    const float expected[4] = {4, 6, 8, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(lanes[size_t(i)], expected[i], expected[i] * 3.0f / 4096.0f) << i;
    EXPECT_EQ(Occurrences(out->GetString(1), "rsqrtps"), 1);
}

TEST(DynGroup, TheListingGoesOutOnceAfterTheFirstBuild)
{
    DynGroup g;
    CInstEynOut* out = g.Out(g.In({1, 1, 1, 1}));
    CRecordingInst* text = g.Add<CRecordingInst>(g.Builder().Record("Text", {"stringInput"}, {}));
    g.Builder().Link(out, CInstEynOut::kListingOutput, text, 0);
    EXPECT_STREQ(out->GetString(0), "");
    g.Pull(out);
    g.NewUnit();
    g.Pull(out);
    ASSERT_EQ(text->m_calls.size(), 1u);
    EXPECT_EQ(text->m_calls[0].rfind("TriggerId(" + CRecordingInst::Arg(static_cast<const void*>(out)), 0), 0u)
        << text->m_calls[0];
    EXPECT_STREQ(out->GetString(0), out->GetString(1));
    EXPECT_GT(out->GetString(0).GetLength(), 0);
}

TEST(DynGroup, ExitsInTheProcessBufferFollowOneAnother)
{
    DynGroup g;
    CInstEynOut* first = g.Member<CInstEynOut>();
    g.Link(g.In({1, 2, 3, 4}), first, 0);
    CInstEynOut* second = g.Member<CInstEynOut>();
    g.Link(g.In({5, 6, 7, 8}), second, 0);
    // Each routine goes behind the one before, or to the start of a further buffer when the
    // last one's rest is too small.
    const CCodeBuffer* before = &DynOutCodeBuffers().Last();
    const int start = before->WriteIndex();
    const CCodeClosure a = g.Pull(first);
    const CCodeBuffer& buffer = DynOutCodeBuffers().Last();
    EXPECT_EQ(a.code, DWORD(UINT_PTR(buffer.Data() + (&buffer == before ? start : 0))));
    const int end = buffer.WriteIndex();
    const CCodeClosure b = g.Pull(second);
    const CCodeBuffer& next = DynOutCodeBuffers().Last();
    EXPECT_EQ(b.code, DWORD(UINT_PTR(next.Data() + (&next == &buffer ? end : 0))));
    EXPECT_GT(next.WriteIndex(), &next == &buffer ? end : 0);
    EXPECT_EQ(g.Tick(a), (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(g.Tick(b), (std::array<float, 4>{5, 6, 7, 8}));
}

TEST(DynGroup, AMemberOfTwoExitsIsLaidOutInBoth)
{
    MessageRecorder rec;
    DynGroup g;
    CInstEynIn* in = g.In({1, 2, 3, 4});
    CInstEynFloat* value = g.Member<CInstEynFloat>();
    g.FloatSource(10.0f, value, 0);
    CInstEynAdd* add = g.Op<CInstEynAdd>(in, value);
    CInstEynOut* first = g.Out(add);
    CInstEynOut* second = g.Out(add);
    const CCodeClosure a = g.Pull(first);
    const int fill = g.Unit()->codeSize;
    const CCodeClosure b = g.Pull(second);
    EXPECT_TRUE(rec.Texts().empty());
    // The second exit lays the whole group out in a block of its own: the entry, the value
    // and the sum behind the header.
    EXPECT_EQ(second->m_exit.m_blockSize, 0x60);
    EXPECT_EQ(g.Unit()->codeSize, fill + 0x60);
    EXPECT_EQ(g.Tick(b), (std::array<float, 4>{11, 12, 13, 14}));
    EXPECT_EQ(g.Tick(a), (std::array<float, 4>{11, 12, 13, 14}));
    // A further unit at either exit initialises the shared members in its block.
    g.NewUnit();
    EXPECT_EQ(g.Tick(g.Pull(first)), (std::array<float, 4>{11, 12, 13, 14}));
    EXPECT_EQ(g.Tick(g.Pull(second)), (std::array<float, 4>{11, 12, 13, 14}));
}

namespace {

// An exit of either kind over 1 + 2 in the group; built for the group's unit, it reports
// where its routine lies and the sum of the four lanes of the routine's first tick.
struct BuiltExit {
    const BYTE* entry = nullptr;
    int length = 0;
    float laneSum = 0;
};

BuiltExit BuildSumExit(DynGroup& g, bool mono)
{
    CInst* sum = g.Op<CInstEynAdd>(g.In({1, 1, 1, 1}), g.In({2, 2, 2, 2}));
    BuiltExit built;
    const CCodeBufferList& buffers = mono ? g.m_monoCodeBuffers : g.m_codeBuffers;
    const int before = buffers.Last().WriteIndex();
    const CCodeBuffer* last = &buffers.Last();
    if (mono) {
        CInstEynToMono* exit = g.ToMono(sum);
        g.StartAllVoices();
        exit->BuildCodeRight(g.Unit(), 0);
        built.entry = exit->m_exit.m_pEntry;
        if (exit->Count() == 1)
            built.laneSum = exit->GetSampleLeft(g.NextStamp(), 0);
    } else {
        const CCodeClosure closure = g.Pull(g.Out(sum));
        built.entry = reinterpret_cast<const BYTE*>(UINT_PTR(closure.code));
        if (closure.code) {
            const std::array<float, 4> lanes = g.Tick(closure);
            built.laneSum = lanes[0] + lanes[1] + lanes[2] + lanes[3];
        }
    }
    built.length = buffers.Last().WriteIndex() - (&buffers.Last() == last ? before : 0);
    return built;
}

}  // namespace

TEST(DynGroup, ARoutineThatDoesNotFitIntoTheRestGoesIntoAFurtherBuffer)
{
    const struct {
        const char* name;
        bool mono;
    } kinds[] = {
        {"DynOut", false},
        {"DynToMono", true},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        DynGroup fresh;
        const BuiltExit reference = BuildSumExit(fresh, kind.mono);
        ASSERT_GT(reference.length, 40);

        MessageRecorder rec;
        DynGroup g;
        CCodeBufferList& buffers = kind.mono ? g.m_monoCodeBuffers : g.m_codeBuffers;
        buffers.GetAt(0).Advance(kCodeBufferBytes - 40);
        const BuiltExit built = BuildSumExit(g, kind.mono);
        EXPECT_TRUE(rec.Texts().empty());
        ASSERT_EQ(buffers.GetSize(), 2);
        EXPECT_EQ(buffers.GetAt(0).WriteIndex(), kCodeBufferBytes - 40) << "the first buffer's rest stays as it was";
        EXPECT_EQ(built.entry, buffers.GetAt(1).Data());
        EXPECT_EQ(built.length, reference.length);
        EXPECT_EQ(HexBytes(built.entry, built.length), HexBytes(reference.entry, reference.length));
        EXPECT_EQ(built.laneSum, 12.0f);
        // The next routine follows it in the further buffer.
        const BuiltExit after = BuildSumExit(g, kind.mono);
        EXPECT_EQ(buffers.GetSize(), 2);
        EXPECT_EQ(after.entry, buffers.GetAt(1).Data() + reference.length);
    }
}

TEST(DynGroup, ARoutineLongerThanABufferIsRefused)
{
    // 300 additions of an entry's row take about 21 bytes each.
    MessageRecorder rec;
    DynGroup g;
    CInstEynIn* in = g.In({1, 1, 1, 1});
    CInst* sum = in;
    for (int i = 0; i < 300; ++i)
        sum = g.Op<CInstEynAdd>(sum, in);
    CInstEynOut* out = g.Out(sum);
    const int fill = g.Unit()->codeSize;
    const CCodeClosure closure = g.Pull(out);
    EXPECT_EQ(closure.code, 0u);
    EXPECT_EQ(closure.data, 0u);
    EXPECT_TRUE(rec.Saw("WriteSectionRoutine> routine does not fit into the code buffer"));
    EXPECT_EQ(g.m_codeBuffers.GetSize(), 1) << "no buffer is begun for a routine that fits none";
    EXPECT_EQ(g.m_code.WriteIndex(), 0);
    EXPECT_EQ(g.Unit()->codeSize, fill);
    // Later units get no pair either; a smaller group still starts at the buffer's start.
    g.NewUnit();
    EXPECT_EQ(g.Pull(out).code, 0u);
    EXPECT_EQ(BuildSumExit(g, false).entry, g.m_code.Data());
}

TEST(DynGroup, AUnitWithoutRoomForTheBlockGetsNoPair)
{
    MessageRecorder rec;
    DynGroup g;
    CInstEynOut* out = g.Out(g.In({1, 1, 1, 1}));
    g.Unit()->AddToSize(kUnitDataBytes - g.Unit()->codeSize - 0x30);
    rec.Clear();
    const int fill = g.Unit()->codeSize;
    const CCodeClosure closure = g.Pull(out);
    EXPECT_EQ(closure.code, 0u);
    EXPECT_EQ(closure.data, 0u);
    EXPECT_TRUE(rec.Saw("CDynCode::CarveBlock> block passes the end of the data area"));
    EXPECT_EQ(g.Unit()->codeSize, fill);
    // The routine stands: a unit with room gets its pair.
    g.NewUnit();
    EXPECT_EQ(g.Tick(g.Pull(out)), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST(DynGroup, MembersEmitTheirInstructionsPerLane)
{
    DynGroup g;
    CInstEynPower2* power = g.Op<CInstEynPower2>(g.In({0, 0, 0, 0}));
    CInstEynDelay* delay = g.Op<CInstEynDelay>(power);
    CInstEynOut* out = g.Out(delay);
    const CCodeClosure closure = g.Pull(out);
    ASSERT_NE(closure.code, 0u);
    EXPECT_EQ(delay->m_resultSlot, 0x20);
    EXPECT_EQ(power->m_resultSlot, 0x40);
    EXPECT_EQ(out->m_exit.m_blockSize, 0x90);
    // Power2's own code, lane by lane on the x87 stack, comes before its input's.
    const std::string body = HexBytes(g.m_code.Data() + 21, 7 + 7 + 4 * 14);
    EXPECT_EQ(body.substr(0, 41), "0F 28 85 70 00 00 00 0F 29 85 50 00 00 00");
    EXPECT_EQ(body.substr(42, 41), "D9 85 50 00 00 00 D9 F0 D9 9D 50 00 00 00");
    EXPECT_EQ(body.substr(42 + 3 * 42, 41), "D9 85 5C 00 00 00 D9 F0 D9 9D 5C 00 00 00");
    // The delay's copies follow the store into the result row: input to held, held to result.
    const std::string routine = RoutineBytes(g.m_code);
    const std::string copies =
        "0F 28 85 20 00 00 00 0F 29 85 10 00 00 00 "
        "0F 28 85 40 00 00 00 0F 29 85 30 00 00 00 "
        "0F 28 85 30 00 00 00 0F 29 85 20 00 00 00 " +
        std::string(kCachedReturn);
    EXPECT_EQ(routine.substr(routine.size() - copies.size()), copies);
}

namespace {

// A group of an entry of {1, 2, 3, 4} plus 1.0 into a reciprocal, with the links that the
// edits change, and a second unit that lives beside the fixture's.
struct EditedGroup {
    enum class Exit { Out, ToMono };
    struct ReleaseUnit {
        void operator()(CDynCode* unit) const { unit->Release(); }
    };

    EditedGroup(DynGroup& g, Exit kind) : g(g), kind(kind)
    {
        CStreamProbe* probe = g.Probe(2, 0.0f);
        probe->SetRow({1, 2, 3, 4});
        in = g.Member<CInstEynIn>();
        entryLink = g.Builder().Link(probe, 0, in, 0);
        one = g.Member<CInstEynFloat>();
        g.FloatSource(1.0f, one, 0);
        add = g.Member<CInstEynAdd>();
        g.Link(in, add, 0);
        oneLink = g.Builder().Link(one, 0, add, 1);
        inverse = g.Member<CInstEynOneOverX>();
        sumLink = g.Builder().Link(add, 0, inverse, 0);
        if (kind == Exit::Out)
            out = g.Out(inverse);
        else
            mono = g.ToMono(inverse);
    }
    CCodeBufferList& Buffers() { return kind == Exit::Out ? g.m_codeBuffers : g.m_monoCodeBuffers; }
    // The pair the exit gives for the unit (the one it adopted last, for a mix-down exit).
    CCodeClosure PairFor(CDynCode* unit)
    {
        CCodeClosure closure;
        if (out) {
            out->GetPointersLeft(unit, &closure.code, &closure.data, 0);
        } else {
            mono->BuildCodeRight(unit, 0);
            if (mono->Count() > 0)
                closure = mono->Pairs()[mono->Count() - 1];
        }
        return closure;
    }

    DynGroup& g;
    Exit kind;
    CInstEynIn* in;
    CInstEynFloat* one;
    CInstEynAdd* add;
    CInstEynOneOverX* inverse;
    CInstEynOut* out = nullptr;
    CInstEynToMono* mono = nullptr;
    CLink* entryLink;
    CLink* oneLink;
    CLink* sumLink;
    std::unique_ptr<CDynCode, ReleaseUnit> later{new CDynCode(DynCodeIdCounter++)};
};

// What an EditedGroup's lanes play as built: 1 / ({1, 2, 3, 4} + 1.0).
const std::array<float, 4> kEditedGroupLanes = {1 / 2.0f, 1 / 3.0f, 1 / 4.0f, 1 / 5.0f};

// The kinds of exit that each row of an edit's table is run with.
struct ExitKindRow {
    const char* name;
    EditedGroup::Exit kind;
};
const ExitKindRow kExitKinds[] = {
    {"DynOut", EditedGroup::Exit::Out},
    {"DynToMono", EditedGroup::Exit::ToMono},
};

const float kInfinity = std::numeric_limits<float>::infinity();

void ExpectLanes(const std::array<float, 4>& lanes, const std::array<float, 4>& expected)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(expected[i] == 0.0f || expected[i] == kInfinity ? lanes[i] == expected[i]
                                                                      : NearEstimate(lanes[i], expected[i]))
            << "lane " << i << ": " << lanes[i] << " instead of " << expected[i];
}

}  // namespace

TEST(DynGroup, AUnitMadeAfterAnEditPlaysTheGroupAsItNowStands)
{
    enum class Edit { DeleteMember, TakeLinkAway, DrawLinkAgain, AddMember, TakeEntryLinkAway };
    const std::array<float, 4>& built = kEditedGroupLanes;
    const struct {
        const char* name;
        Edit edit;
        std::array<float, 4> later;
        bool newCode;
    } rows[] = {
        {"the reciprocal deleted", Edit::DeleteMember, {0, 0, 0, 0}, true},
        // The sum still answers the entry's speed but takes no part: the reciprocal reads
        // zeros.
        {"the link of the 1.0 taken away", Edit::TakeLinkAway, {kInfinity, kInfinity, kInfinity, kInfinity}, true},
        {"the link of the 1.0 drawn again", Edit::DrawLinkAgain, built, false},
        {"a square root added before the reciprocal", Edit::AddMember,
         {1 / 1.41421356f, 1 / 1.73205081f, 1 / 2.0f, 1 / 2.23606798f}, true},
        {"the entry's link taken away", Edit::TakeEntryLinkAway, {1, 1, 1, 1}, false},
    };
    for (const ExitKindRow& exit : kExitKinds) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(exit.name) + ": " + row.name);
            MessageRecorder rec;
            DynGroup g;
            EditedGroup group(g, exit.kind);
            const CCodeClosure first = group.PairFor(g.Unit());
            ASSERT_NE(first.code, 0u);
            ExpectLanes(g.Tick(first), built);
            const int written = group.Buffers().Last().WriteIndex();

            switch (row.edit) {
            case Edit::DeleteMember:
                group.inverse->m_bSelected = 1;
                g.Builder().Root()->GetSchematic()->DeleteSelected();
                break;
            case Edit::TakeLinkAway:
                TakeLinkAway(group.oneLink);
                break;
            case Edit::DrawLinkAgain:
                TakeLinkAway(group.oneLink);
                g.Builder().Link(group.one, 0, group.add, 1);
                break;
            case Edit::AddMember: {
                TakeLinkAway(group.sumLink);
                CInstEynSqrt* root = g.Op<CInstEynSqrt>(group.add);
                g.Link(root, group.inverse, 0);
                break;
            }
            case Edit::TakeEntryLinkAway:
                TakeLinkAway(group.entryLink);
                break;
            }

            const CCodeClosure later = group.PairFor(group.later.get());
            ASSERT_NE(later.code, 0u);
            ExpectLanes(g.Tick(later), row.later);
            ExpectLanes(g.Tick(later), row.later);
            // The unit built before the edit plays on as it was built.
            ExpectLanes(g.Tick(first), built);
            EXPECT_EQ(later.code != first.code, row.newCode);
            if (!row.newCode)
                EXPECT_EQ(group.Buffers().Last().WriteIndex(), written) << "no code written again";
            EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
        }
    }
}

TEST(DynGroup, AGroupThatCannotBeRebuiltAfterAnEditGivesItsZeroRow)
{
    // A chain of 300 additions linked in before the reciprocal makes a routine longer
    // than a buffer.
    MessageRecorder rec;
    DynGroup g;
    EditedGroup group(g, EditedGroup::Exit::Out);
    const CCodeClosure first = group.PairFor(g.Unit());
    ASSERT_NE(first.code, 0u);
    TakeLinkAway(group.sumLink);
    CInst* sum = group.add;
    for (int i = 0; i < 300; ++i)
        sum = g.Op<CInstEynAdd>(sum, group.in);
    g.Link(sum, group.inverse, 0);

    const CCodeClosure later = group.PairFor(group.later.get());
    EXPECT_TRUE(rec.Saw("WriteSectionRoutine> routine does not fit into the code buffer"));
    ASSERT_NE(later.code, 0u);
    EXPECT_NE(later.code, first.code);
    for (int tick = 0; tick < 2; ++tick)
        EXPECT_EQ(g.Tick(later), (std::array<float, 4>{0, 0, 0, 0})) << "tick " << tick;
    ExpectLanes(g.Tick(first), kEditedGroupLanes);
}

namespace {

// A second exit of either kind, linked to the member, and the pair it gives for a unit.
struct SecondExit {
    SecondExit(DynGroup& g, EditedGroup::Exit kind, CInst* input)
    {
        if (kind == EditedGroup::Exit::Out)
            out = g.Out(input);
        else
            mono = g.ToMono(input);
    }
    CCodeClosure PairFor(CDynCode* unit)
    {
        CCodeClosure closure;
        if (out) {
            out->GetPointersLeft(unit, &closure.code, &closure.data, 0);
        } else {
            mono->BuildCodeRight(unit, 0);
            if (mono->Count() > 0)
                closure = mono->Pairs()[mono->Count() - 1];
        }
        return closure;
    }
    CInstEynOut* out = nullptr;
    CInstEynToMono* mono = nullptr;
};

}  // namespace

TEST(DynGroup, AMemberLeftByTheExitThatFirstBuiltItPlaysInTheExitThatReachesItNext)
{
    // The reciprocal and its inputs were built into the first exit's routine; then that exit
    // lets them go and another exit is linked to the reciprocal.
    enum class Edit { TakeExitLinkAway, DeleteExit, DeleteExitAndMakeTheNextAtOnce };
    const std::array<float, 4>& built = kEditedGroupLanes;
    const struct {
        const char* name;
        Edit edit;
    } rows[] = {
        {"the first exit's link taken away", Edit::TakeExitLinkAway},
        {"the first exit deleted", Edit::DeleteExit},
        {"the first exit deleted and the next made right after", Edit::DeleteExitAndMakeTheNextAtOnce},
    };
    for (const ExitKindRow& exit : kExitKinds) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string("next exit ") + exit.name + ": " + row.name);
            MessageRecorder rec;
            DynGroup g;
            EditedGroup group(g, EditedGroup::Exit::Out);
            const CCodeClosure first = group.PairFor(g.Unit());
            ASSERT_NE(first.code, 0u);
            ExpectLanes(g.Tick(first), built);

            std::unique_ptr<SecondExit> next;
            if (row.edit == Edit::TakeExitLinkAway) {
                TakeLinkAway(group.out->GetInput(0)->GetLink(0));
            } else {
                group.out->m_bSelected = 1;
                g.Builder().Root()->GetSchematic()->DeleteSelected();
                if (row.edit == Edit::DeleteExitAndMakeTheNextAtOnce)
                    next.reset(new SecondExit(g, exit.kind, group.inverse));
                group.out = nullptr;
            }
            if (!next)
                next.reset(new SecondExit(g, exit.kind, group.inverse));

            const CCodeClosure later = next->PairFor(group.later.get());
            ASSERT_NE(later.code, 0u);
            EXPECT_NE(later.code, first.code);
            for (int tick = 0; tick < 2; ++tick)
                ExpectLanes(g.Tick(later), built);
            ExpectLanes(g.Tick(first), built);
            EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
        }
    }
}

namespace {

// Two groups, one inside the other's entry:
//   inner: entry {1, 2, 3, 4} + 1.0 -> inner exit
//   outer: entry(inner exit) x 2.0 + 1.0 -> 1/x -> outer exit
// with the edits that change the inner group, the link between the groups, or the outer.
struct NestedGroups {
    enum class Edit {
        None, DeleteInnerMember, TakeInnerLinkAway, DrawInnerLinkAgain, AddInnerMember, DeleteInnerExit,
        TakeLinkBetweenAway, DeleteOuterEntry, DeleteOuterMember
    };

    NestedGroups(DynGroup& g, EditedGroup::Exit kind) : g(g)
    {
        innerIn = g.In({1, 2, 3, 4});
        innerOne = g.Member<CInstEynFloat>();
        g.FloatSource(1.0f, innerOne, 0);
        innerAdd = g.Member<CInstEynAdd>();
        g.Link(innerIn, innerAdd, 0);
        innerOneLink = g.Builder().Link(innerOne, 0, innerAdd, 1);
        innerOut = g.Out(nullptr);
        innerExitLink = g.Builder().Link(innerAdd, 0, innerOut, 0);
        outerIn = g.Member<CInstEynIn>();
        betweenLink = g.Builder().Link(innerOut, 0, outerIn, 0);
        CInstEynFloat* two = g.Member<CInstEynFloat>();
        g.FloatSource(2.0f, two, 0);
        outerMult = g.Op<CInstEynMult>(outerIn, two);
        CInstEynFloat* one = g.Member<CInstEynFloat>();
        g.FloatSource(1.0f, one, 0);
        CInstEynOneOverX* inverse = g.Op<CInstEynOneOverX>(g.Op<CInstEynAdd>(outerMult, one));
        exit.reset(new SecondExit(g, kind, inverse));
    }
    void Delete(CInst* inst)
    {
        inst->m_bSelected = 1;
        g.Builder().Root()->GetSchematic()->DeleteSelected();
    }
    void Apply(Edit edit)
    {
        switch (edit) {
        case Edit::None: break;
        case Edit::DeleteInnerMember: Delete(innerAdd); break;
        case Edit::TakeInnerLinkAway: TakeLinkAway(innerOneLink); break;
        case Edit::DrawInnerLinkAgain:
            TakeLinkAway(innerOneLink);
            innerOneLink = g.Builder().Link(innerOne, 0, innerAdd, 1);
            break;
        case Edit::AddInnerMember:
            TakeLinkAway(innerExitLink);
            g.Link(g.Op<CInstEynSqrt>(innerAdd), innerOut, 0);
            break;
        case Edit::DeleteInnerExit: Delete(innerOut); break;
        case Edit::TakeLinkBetweenAway: TakeLinkAway(betweenLink); break;
        case Edit::DeleteOuterEntry: Delete(outerIn); break;
        case Edit::DeleteOuterMember: Delete(outerMult); break;
        }
    }
    CCodeClosure PairFor(CDynCode* unit) { return exit->PairFor(unit); }

    DynGroup& g;
    CInstEynIn* innerIn;
    CInstEynFloat* innerOne;
    CInstEynAdd* innerAdd;
    CInstEynOut* innerOut;
    CInstEynIn* outerIn;
    CInstEynMult* outerMult;
    CLink* innerOneLink;
    CLink* innerExitLink;
    CLink* betweenLink;
    std::unique_ptr<SecondExit> exit;
};

}  // namespace

TEST(DynGroup, AUnitMadeAfterAnEditOfNestedGroupsPlaysThemAsTheyNowStand)
{
    using Edit = NestedGroups::Edit;
    const std::array<float, 4> built = {1 / 5.0f, 1 / 7.0f, 1 / 9.0f, 1 / 11.0f};
    const struct {
        const char* name;
        Edit edit;
    } rows[] = {
        {"the inner add deleted", Edit::DeleteInnerMember},
        {"the inner 1.0's link taken away", Edit::TakeInnerLinkAway},
        {"the inner 1.0's link drawn again", Edit::DrawInnerLinkAgain},
        {"a square root added in the inner group", Edit::AddInnerMember},
        {"the inner exit deleted", Edit::DeleteInnerExit},
        {"the link between the groups taken away", Edit::TakeLinkBetweenAway},
        {"the outer entry deleted", Edit::DeleteOuterEntry},
        {"the outer product deleted", Edit::DeleteOuterMember},
    };
    for (const ExitKindRow& exit : kExitKinds) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string("outer ") + exit.name + ": " + row.name);
            // What the edited groups play when they are built after the edit.
            DynGroup fresh;
            NestedGroups reference(fresh, exit.kind);
            reference.Apply(row.edit);
            const CCodeClosure expectedPair = reference.PairFor(fresh.Unit());
            std::array<float, 4> expected[2] = {};
            for (auto& lanes : expected)
                lanes = expectedPair.code ? fresh.Tick(expectedPair) : std::array<float, 4>{0, 0, 0, 0};

            MessageRecorder rec;
            DynGroup g;
            NestedGroups groups(g, exit.kind);
            const CCodeClosure first = groups.PairFor(g.Unit());
            ASSERT_NE(first.code, 0u);
            ExpectLanes(g.Tick(first), built);
            groups.Apply(row.edit);
            std::unique_ptr<CDynCode, EditedGroup::ReleaseUnit> unit(new CDynCode(DynCodeIdCounter++));
            const CCodeClosure later = groups.PairFor(unit.get());
            ASSERT_NE(later.code, 0u);
            for (const auto& lanes : expected) {
                const std::array<float, 4> played = g.Tick(later);
                for (size_t i = 0; i < 4; ++i)
                    EXPECT_EQ(played[i], lanes[i]) << "lane " << i;
            }
            // The unit built before the edit plays on as it was built.
            ExpectLanes(g.Tick(first), built);
            EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
        }
    }
}

namespace {

// A group whose links an edit takes away and draws again: the member on the exit's input,
// and the link that the edit draws again (from output 0 of `from` into input `input` of
// `to`).
struct RedrawnGroup {
    CInst* top;
    CInst* from;
    CInst* to;
    int input;
};

// DynIn x 0.999 x 0.999 ..., twenty products of one DynFloat.
RedrawnGroup ChainOfProducts(DynGroup& g)
{
    CInstEynFloat* factor = g.Member<CInstEynFloat>();
    g.FloatSource(0.999f, factor, 0);
    CInst* value = g.In({0.5f, 0.6f, 0.7f, 0.8f});
    CInst* first = nullptr;
    for (int k = 0; k < 20; ++k) {
        value = g.Op<CInstEynMult>(value, factor);
        if (!first)
            first = value;
    }
    return {value, factor, first, 1};
}

// phase = wrap(delayed phase + increment, 1.0), the delay fed back from the wrap.
RedrawnGroup PhaseThroughADelay(DynGroup& g)
{
    CInstEynIn* increment = g.In({0.125f, 0.25f, 0.375f, 0.4375f});
    CInstEynDelay* previous = g.Member<CInstEynDelay>();
    CInstEynAdd* sum = g.Op<CInstEynAdd>(previous, increment);
    CInstEynFloat* one = g.Member<CInstEynFloat>();
    g.FloatSource(1.0f, one, 0);
    CInst* phase = g.Op<CInstEynWrap>(sum, one);
    g.Link(phase, previous, 0);
    return {phase, increment, sum, 1};
}

// 1 / (root + root) of one square root.
RedrawnGroup Diamond(DynGroup& g)
{
    CInstEynSqrt* root = g.Op<CInstEynSqrt>(g.In({4, 9, 16, 25}));
    CInstEynAdd* sum = g.Op<CInstEynAdd>(root, root);
    return {g.Op<CInstEynOneOverX>(sum), root, sum, 1};
}

void TakeAway(const RedrawnGroup& group)
{
    CInstInput* input = group.to->GetInput(group.input);
    CLink* link = nullptr;
    for (int i = 0; i < input->GetLinkCount(); ++i)
        if (input->GetLink(i)->m_pInstOutput == group.from->GetOutput(0))
            link = input->GetLink(i);
    ASSERT_NE(link, nullptr);
    TakeLinkAway(link);
}
void DrawAgain(DynGroup& g, const RedrawnGroup& group) { g.Builder().Link(group.from, 0, group.to, group.input); }

int LayoutsOf(const SecondExit& exit) { return exit.out ? exit.out->m_exit.m_layouts : exit.mono->m_exit.m_layouts; }
// The bytes of the routine the exit wrote last.
std::vector<BYTE> RoutineBytes(const SecondExit& exit)
{
    const CSectionRoutine& routine = exit.out ? exit.out->m_exit.m_routine : exit.mono->m_exit.m_routine;
    return std::vector<BYTE>(routine.m_pEntry, routine.m_pEntry + routine.m_length);
}

std::vector<std::array<float, 4>> Ticks(DynGroup& g, const CCodeClosure& closure, int ticks)
{
    std::vector<std::array<float, 4>> lanes;
    for (int tick = 0; tick < ticks; ++tick)
        lanes.push_back(g.Tick(closure));
    return lanes;
}

}  // namespace

TEST(DynGroup, AGroupLaidOutAgainAfterItsLinksWereDrawnAgainPlaysAsItsFirstLayoutBitForBit)
{
    const struct {
        const char* name;
        RedrawnGroup (*build)(DynGroup&);
    } rows[] = {
        {"a chain of products of one value", ChainOfProducts},
        {"a phase fed back through a delay", PhaseThroughADelay},
        {"both inputs of a sum from one square root", Diamond},
    };
    constexpr int kTicks = 12;
    for (const ExitKindRow& exit : kExitKinds) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(exit.name) + ": " + row.name);
            MessageRecorder rec;
            DynGroup g;
            const RedrawnGroup group = row.build(g);
            SecondExit end(g, exit.kind, group.top);
            const CCodeClosure first = end.PairFor(g.Unit());
            ASSERT_NE(first.code, 0u);
            const std::vector<std::array<float, 4>> played = Ticks(g, first, kTicks);
            EXPECT_EQ(LayoutsOf(end), 1);
            const std::vector<BYTE> bytes = RoutineBytes(end);

            // Drawn again before a unit is served: the group is the same, its layout kept.
            // Taken away while a unit is served, then drawn again: laid out twice more.
            using Unit = std::unique_ptr<CDynCode, EditedGroup::ReleaseUnit>;
            TakeAway(group);
            DrawAgain(g, group);
            Unit kept(new CDynCode(DynCodeIdCounter++));
            const CCodeClosure same = end.PairFor(kept.get());
            EXPECT_EQ(LayoutsOf(end), 1) << "the same group is not laid out again";
            EXPECT_EQ(same.code, first.code);
            TakeAway(group);
            Unit without(new CDynCode(DynCodeIdCounter++));
            end.PairFor(without.get());
            EXPECT_EQ(LayoutsOf(end), 2) << "the group without the link is laid out";
            DrawAgain(g, group);
            Unit unit(new CDynCode(DynCodeIdCounter++));
            const CCodeClosure later = end.PairFor(unit.get());
            ASSERT_NE(later.code, 0u);
            EXPECT_EQ(LayoutsOf(end), 3) << "the edit lays the group out again";
            EXPECT_TRUE(RoutineBytes(end) == bytes) << "the routine comes out as the first";
            for (const CCodeClosure& pair : {same, later}) {
                const std::vector<std::array<float, 4>> again = Ticks(g, pair, kTicks);
                for (int tick = 0; tick < kTicks; ++tick)
                    for (size_t lane = 0; lane < 4; ++lane)
                        EXPECT_EQ(again[size_t(tick)][lane], played[size_t(tick)][lane])
                            << "tick " << tick << ", lane " << lane;
            }
            EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
        }
    }
}

TEST(DynGroup, AnEditInOneSynthLaysOutNoGroupOfAnotherAgain)
{
    enum class Edit { DrawLinkAgain, DeleteMember, TakeLinkAway };
    const struct {
        const char* name;
        Edit edit;
        int layouts;  // of the edited synth's group
    } rows[] = {
        // The group is the same: its layout is kept.
        {"the link of the 1.0 drawn again", Edit::DrawLinkAgain, 1},
        {"the reciprocal deleted", Edit::DeleteMember, 2},
        {"the link of the 1.0 taken away", Edit::TakeLinkAway, 2},
    };
    const std::array<float, 4>& built = kEditedGroupLanes;
    for (const ExitKindRow& exit : kExitKinds) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(exit.name) + ": " + row.name);
            MessageRecorder rec;
            // Each fixture's components belong to a synth of its own.
            DynGroup edited, other;
            EditedGroup editedGroup(edited, exit.kind);
            EditedGroup otherGroup(other, exit.kind);
            ASSERT_NE(editedGroup.PairFor(edited.Unit()).code, 0u);
            const CCodeClosure first = otherGroup.PairFor(other.Unit());
            ASSERT_NE(first.code, 0u);

            switch (row.edit) {
            case Edit::DrawLinkAgain:
                TakeLinkAway(editedGroup.oneLink);
                edited.Builder().Link(editedGroup.one, 0, editedGroup.add, 1);
                break;
            case Edit::DeleteMember:
                editedGroup.inverse->m_bSelected = 1;
                edited.Builder().Root()->GetSchematic()->DeleteSelected();
                break;
            case Edit::TakeLinkAway:
                TakeLinkAway(editedGroup.oneLink);
                break;
            }

            editedGroup.PairFor(editedGroup.later.get());
            const CCodeClosure later = otherGroup.PairFor(otherGroup.later.get());
            const CEynExitRecord& editedExit = editedGroup.out ? editedGroup.out->m_exit : editedGroup.mono->m_exit;
            const CEynExitRecord& otherExit = otherGroup.out ? otherGroup.out->m_exit : otherGroup.mono->m_exit;
            EXPECT_EQ(editedExit.m_layouts, row.layouts) << "the edited synth's group";
            EXPECT_EQ(otherExit.m_layouts, 1) << "the other synth's group is not";
            EXPECT_EQ(later.code, first.code);
            ExpectLanes(other.Tick(later), built);
            EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
        }
    }
}

TEST(DynGroup, AnEditLaysOutAgainOnlyTheExitsWhoseGroupItChanged)
{
    // The edited group's exit reads 1 / (entry + 1.0); a second exit of the same kind reads
    // the sum. Both serve a unit before the edit and a new one after it.
    enum class Edit { NewMemberUnlinked, OneDrawnAgain, ExitReadsTheSum, ReciprocalMadeAgain };
    const struct {
        const char* name;
        Edit edit;
        int layouts;        // of the reciprocal's exit; the sum's keeps its one layout
        float firstLane;    // of the reciprocal's exit, for the unit made after the edit
    } rows[] = {
        {"a member made and left unlinked", Edit::NewMemberUnlinked, 1, 0.5f},
        {"the link of the 1.0 drawn again", Edit::OneDrawnAgain, 1, 0.5f},
        {"the exit's link drawn from the sum instead", Edit::ExitReadsTheSum, 2, 2.0f},
        // A member of the same class in the place of the deleted one, linked as it was: it
        // took no slot yet, so the group is laid out again.
        {"the reciprocal deleted and one made again in its place", Edit::ReciprocalMadeAgain, 2, 0.5f},
    };
    for (const ExitKindRow& exit : kExitKinds) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(exit.name) + ": " + row.name);
            MessageRecorder rec;
            DynGroup g;
            EditedGroup group(g, exit.kind);
            SecondExit sum(g, exit.kind, group.add);
            ASSERT_NE(group.PairFor(g.Unit()).code, 0u);
            ASSERT_NE(sum.PairFor(g.Unit()).code, 0u);
            CInst* exitOfGroup = group.out ? static_cast<CInst*>(group.out) : group.mono;
            switch (row.edit) {
            case Edit::NewMemberUnlinked:
                g.Member<CInstEynAdd>();
                break;
            case Edit::OneDrawnAgain:
                TakeLinkAway(group.oneLink);
                g.Builder().Link(group.one, 0, group.add, 1);
                break;
            case Edit::ExitReadsTheSum:
                TakeLinkAway(exitOfGroup->GetInput(0)->GetLink(0));
                g.Link(group.add, exitOfGroup, 0);
                break;
            case Edit::ReciprocalMadeAgain: {
                group.inverse->m_bSelected = 1;
                g.Builder().Root()->GetSchematic()->DeleteSelected();
                CInstEynOneOverX* again = g.Op<CInstEynOneOverX>(group.add);
                g.Link(again, exitOfGroup, 0);
                break;
            }
            }
            const CCodeClosure later = group.PairFor(group.later.get());
            const CCodeClosure laterSum = sum.PairFor(group.later.get());
            ASSERT_NE(later.code, 0u);
            ASSERT_NE(laterSum.code, 0u);
            const CEynExitRecord& edited = group.out ? group.out->m_exit : group.mono->m_exit;
            EXPECT_EQ(edited.m_layouts, row.layouts);
            EXPECT_EQ(LayoutsOf(sum), 1) << "the sum's group is the same";
            const DWORD stamp = g.NextStamp();
            EXPECT_TRUE(NearEstimate(RunClosure(&later, stamp)[0], row.firstLane)) << RunClosure(&later, stamp)[0];
            EXPECT_EQ(RunClosure(&laterSum, stamp), (std::array<float, 4>{2, 3, 4, 5}));
            EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
        }
    }
}

TEST(DynGroup, SpeedsAskedWithinABuildAnswerAsOutsideOneInWhateverOrder)
{
    // A loop through a delay whose product also reads a root of nothing, a sum of the delay
    // and an entry, and a diamond: the answers outside a build, each with a fresh stamp.
    DynGroup g;
    CInstEynSqrt* nothing = g.Member<CInstEynSqrt>();
    CInstEynDelay* delay = g.Member<CInstEynDelay>();
    CInstEynMult* product = g.Op<CInstEynMult>(delay, nothing);
    g.Link(product, delay, 0);
    CInstEynAdd* sum = g.Op<CInstEynAdd>(delay, g.In({1, 2, 3, 4}));
    CInstEynSqrt* root = g.Op<CInstEynSqrt>(g.In({4, 9, 16, 25}));
    CInstEynAdd* twice = g.Op<CInstEynAdd>(root, root);
    CInstEynOut* exit = g.Out(sum);
    CInstEynBase* members[] = {nothing, delay, product, sum, root, twice};
    constexpr size_t kMembers = sizeof members / sizeof members[0];
    short outside[kMembers];
    for (size_t i = 0; i < kMembers; ++i)
        outside[i] = members[i]->GetSpeedLeft(TakePassStamp(), 0);
    EXPECT_EQ(outside[0], -1) << "a root of nothing";
    EXPECT_EQ(outside[1], 2) << "the loop ends at the delay; the root of nothing beside it adds no -1";
    EXPECT_EQ(outside[2], 2);
    EXPECT_EQ(outside[5], 2);

    const std::vector<std::vector<size_t>> orders = {
        {0, 1, 2, 3, 4, 5}, {2, 1, 3, 0, 5, 4}, {3, 2, 1, 5, 4, 0}, {5, 4, 3, 2, 1, 0}};
    for (const std::vector<size_t>& order : orders) {
        CEynBuildScope build(exit);
        // Each member asked twice: the second answer is the one the build keeps.
        for (int round = 0; round < 2; ++round)
            for (size_t i : order)
                EXPECT_EQ(members[i]->GetSpeedLeft(TakePassStamp(), 0), outside[i])
                    << "member " << i << " asked first " << order[0] << ", round " << round;
    }
}
