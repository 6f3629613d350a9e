// The poly-to-mono mix-down and the audio outputs: the block, adoption, the masked sum of
// the voice table, removal, the full table, and the outputs' requests.
#include <gtest/gtest.h>

#include <float.h>
#include <cmath>
#include <cstring>

#include "components/InstFloatToPoly.h"
#include "engine/Synth.h"
#include "engine/codegen/DynCode.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

// A mix-down fed by a probe whose closure is the counting routine over a block the test
// fills; the mix-down's block lies in the given unit.
struct MixRig {
    SchematicBuilder b;
    CountingBlock voice;
    CRecordingInst* source;
    CInstPolyToMono* mono;
    CDynCode* home;
    MixRig()
    {
        source = AddCountingSource(b, &voice);
        mono = b.Add<CInstPolyToMono>(b.Root(), ToolboxRecord("PolyToMono"));
        b.Link(source, 0, mono, 0);
        home = b.Synth().m_pOutputUnit;
        DWORD code = 0, data = 0;
        mono->GetPointersLeft(home, &code, &data, 0);
    }
    CDynCode* NewUnit() { return new CDynCode(DynCodeIdCounter++); }
    // A voice unit whose routine answers the row, adopted by the mix-down.
    CDynCode* AdoptWithRow(CountingBlock& block, float a, float b0, float c, float d)
    {
        block.row[0] = a;
        block.row[1] = b0;
        block.row[2] = c;
        block.row[3] = d;
        const CCodeClosure closure = MakeClosure(CountingRoutine(), &block);
        source->m_codeAnswer = closure.code;
        source->m_dataAnswer = closure.data;
        CDynCode* unit = NewUnit();
        mono->BuildCodeRight(unit, 0);
        return unit;
    }
    float Tick(DWORD stamp)
    {
        const CCodeClosure closure = mono->m_build.m_closure;
        return CallClosureLane0(&closure, stamp);
    }
};

TEST(PolyToMono, BuildsItsBlockInTheUnitItIsAskedFor)
{
    MixRig r;
    const CCodeClosure closure = r.mono->m_build.m_closure;
    BYTE* block = reinterpret_cast<BYTE*>(closure.data);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, DWORD(UINT_PTR(block)) % 16);
    EXPECT_EQ(0xFFFFFFFFu, *reinterpret_cast<DWORD*>(block));
    EXPECT_EQ(r.mono->VoiceTable(), *reinterpret_cast<CCodeClosure**>(block + 32));
    EXPECT_EQ(0, *reinterpret_cast<int*>(block + 36));
    EXPECT_EQ(r.mono->LaneMaskTable(), *reinterpret_cast<DWORD***>(block + 80));
    EXPECT_EQ(0u, DWORD(UINT_PTR(r.mono->VoiceTable())) % 16);
    EXPECT_EQ(0u, DWORD(UINT_PTR(r.mono->LaneMaskTable())) % 16);
    EXPECT_EQ(r.home->m_id, r.mono->m_build.m_unitId);
    // Asked again with the same unit it builds nothing; the output index is not looked at.
    const int filled = r.home->codeSize;
    DWORD code = 0, data = 0;
    r.mono->GetPointersLeft(r.home, &code, &data, 5);
    EXPECT_EQ(closure.data, data);
    EXPECT_EQ(filled, r.home->codeSize);
    EXPECT_EQ(-1, r.mono->GetSpeedLeft(0, 0));
    // The first tick carries the stamp the block was built with and returns its sum row.
    EXPECT_EQ(0.0f, r.Tick(0xFFFFFFFF));
}

TEST(PolyToMono, SumsTheSoundingLanesOfEveryAdoptedUnit)
{
    MixRig r;
    CountingBlock first, second;
    CDynCode* a = r.AdoptWithRow(first, 0.25f, 0.5f, 0.75f, 1.0f);
    CDynCode* c = r.AdoptWithRow(second, 0.125f, 9.0f, 9.0f, 9.0f);
    EXPECT_EQ(0, a->m_bNotAdopted);
    ASSERT_EQ(2, r.mono->Count());
    a->m_pLaneMask[2] = 0;
    c->m_pLaneMask[1] = c->m_pLaneMask[2] = c->m_pLaneMask[3] = 0;
    float row[4];
    const CCodeClosure closure = r.mono->m_build.m_closure;
    CallClosure(&closure, 5, row);
    for (float lane : row)
        EXPECT_EQ(1.875f, lane);
    // Once per tick: asked again with the same stamp it answers the sum without calling.
    CallClosure(&closure, 5, row);
    EXPECT_EQ(1u, first.count);
    EXPECT_EQ(1u, second.count);
    EXPECT_EQ(1.875f, row[0]);
    a->Release();
    c->Release();
    EXPECT_EQ(0, r.mono->Count());
    EXPECT_EQ(0.0f, r.Tick(6));
}

TEST(PolyToMono, PartialSumsAreWiderThanSingle)
{
    struct Case {
        const char* name;
        float lanes[4];
        float sum;
    };
    const Case cases[] = {
        {"a small lane between two large ones survives", {1e8f, 1.0f, -1e8f, 0.0f}, 1.0f},
        {"rounded once at the end", {1.0f, 1e-8f, 1e-8f, 0.0f}, 1.0f},
        {"exact halves", {0.5f, 0.25f, 0.125f, -0.875f}, 0.0f},
        // 1 + 2^-24 is half way between two floats in doubles, and goes to the even one; an
        // extended chain keeps the 2^-60 and rounds up to 1 + 2^-23: its last bit differs.
        {"a tie in doubles", {1.0f, 0x1p-24f, 0x1p-60f, 0.0f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MixRig r;
        CountingBlock block;
        CDynCode* unit = r.AdoptWithRow(block, c.lanes[0], c.lanes[1], c.lanes[2], c.lanes[3]);
        EXPECT_EQ(c.sum, r.Tick(1));
        unit->Release();
    }
}

TEST(PolyToMono, LongRenderMatchesTheSumInDoublesAndAnX87SumWithinTheLastBitOfEachStep)
{
    // Eight units with rows and lane masks that change every tick. Per unit the sum row
    // takes sum + lane 0 + lane 1 + lane 2 + lane 3 in doubles, rounded to single: the
    // routine matches that chain bit for bit, whatever precision the x87 unit is set to.
    // The same step on the x87 unit gives the same float at double precision (the Windows
    // default); at extended precision, as some hosts leave it, it may round the last bit of
    // the step otherwise (a tie in doubles is no tie there).
    const unsigned hostPrecision = _controlfp(0, 0) & _MCW_PC;
    for (unsigned precision : {unsigned(_PC_53), unsigned(_PC_64)}) {
        SCOPED_TRACE(precision == _PC_53 ? "x87 at double precision" : "x87 at extended precision");
        _controlfp(precision, _MCW_PC);
        MixRig r;
        constexpr int kUnits = 8;
        CountingBlock blocks[kUnits];
        CDynCode* units[kUnits];
        for (int u = 0; u < kUnits; ++u)
            units[u] = r.AdoptWithRow(blocks[u], 0.0f, 0.0f, 0.0f, 0.0f);
        DWORD random = 777;
        auto next = [&random] {
            random = random * 1664525u + 1013904223u;
            return random;
        };
        int mismatches = 0;
        for (DWORD stamp = 0; stamp < 50000; ++stamp) {
            float sum = 0.0f;
            for (int u = 0; u < kUnits; ++u) {
                float row[4];
                for (int lane = 0; lane < 4; ++lane) {
                    // Values of many magnitudes and both signs, now and then a silent lane.
                    const DWORD bits = next();
                    const float value =
                        std::ldexp(float(int(bits >> 8) - (1 << 23)) / float(1 << 23), int(bits % 24) - 12);
                    const bool sounding = (next() & 7) != 0;
                    units[u]->m_pLaneMask[lane] = sounding ? 0xFFFFFFFFu : 0u;
                    blocks[u].row[lane] = value;
                    row[lane] = sounding ? value : 0.0f;
                }
                const float doubles = float(double(sum) + row[0] + row[1] + row[2] + row[3]);
                const float x87 = float((long double)sum + row[0] + row[1] + row[2] + row[3]);
                if (x87 != doubles) {
                    EXPECT_EQ(precision, unsigned(_PC_64)) << "tick " << stamp;
                    EXPECT_EQ(std::nextafter(doubles, x87), x87) << "tick " << stamp;
                }
                sum = doubles;
            }
            const float routine = r.Tick(stamp);
            if (std::memcmp(&routine, &sum, sizeof sum) != 0 && ++mismatches <= 5)
                ADD_FAILURE() << "tick " << stamp << ": " << routine << " against " << sum;
        }
        EXPECT_EQ(mismatches, 0);
        for (CDynCode* unit : units)
            unit->Release();
        // The tie of the table above: doubles round to even, an extended x87 chain up.
        volatile float one = 1.0f, half = 0x1p-24f, tiny = 0x1p-60f;  // computed at run time
        const float tie = float((long double)one + half + tiny);
        EXPECT_EQ(tie, precision == _PC_64 ? 1.0f + 0x1p-23f : 1.0f);
    }
    _controlfp(hostPrecision, _MCW_PC);
}

TEST(PolyToMono, AUnitAnnouncedTwiceCountsTwiceAndLeavesWithBothEntries)
{
    MixRig r;
    CountingBlock block;
    CDynCode* unit = r.AdoptWithRow(block, 1.0f, 0.0f, 0.0f, 0.0f);
    r.mono->BuildCodeRight(unit, 0);
    ASSERT_EQ(2, r.mono->Count());
    EXPECT_EQ(2.0f, r.Tick(1));
    unit->Release();
    EXPECT_EQ(0, r.mono->Count());
    EXPECT_EQ(0, r.mono->m_adopted.GetSize());
}

TEST(PolyToMono, ReleasingAUnitInTheMiddleKeepsTheOrderOfTheRest)
{
    MixRig r;
    CountingBlock blocks[3];
    CDynCode* units[3];
    for (int i = 0; i < 3; ++i)
        units[i] = r.AdoptWithRow(blocks[i], float(i + 1), 0.0f, 0.0f, 0.0f);
    units[1]->Release();
    ASSERT_EQ(2, r.mono->Count());
    EXPECT_EQ(DWORD(UINT_PTR(&blocks[0])), r.mono->VoiceTable()[0].data);
    EXPECT_EQ(DWORD(UINT_PTR(&blocks[2])), r.mono->VoiceTable()[1].data);
    EXPECT_EQ(units[2]->m_pLaneMask, r.mono->LaneMaskTable()[1]);
    EXPECT_EQ(units[2], r.mono->m_adopted.GetAt(1));
    EXPECT_EQ(4.0f, r.Tick(1));
    units[0]->Release();
    units[2]->Release();
}

TEST(PolyToMono, RefusesUnitsItCannotPlay)
{
    struct Row {
        const char* what;
        bool noCode;
        bool full;
        const char* message;
    } rows[] = {
        {"no code at its input", true, false, "CInstPolyToMono::BuildCodeRight> ppFunc==NULL"},
        {"a full voice table", false, true, "CInstPolyToMono::BuildCodeRight> voice table full"},
    };
    for (const Row& row : rows) {
        MixRig r;
        CountingBlock block;
        std::vector<CDynCode*> adopted;
        if (row.full)
            for (int i = 0; i < CInstPolyToMono::kMaxPairs; ++i)
                adopted.push_back(r.AdoptWithRow(block, 0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(row.full ? CInstPolyToMono::kMaxPairs : 0, r.mono->Count()) << row.what;
        if (row.noCode)
            r.source->m_codeAnswer = 0;
        // The refused unit is released at once: a float-to-poly converter that built its
        // block in the unit hears of the release and drops its value row.
        CDynCode* unit = r.NewUnit();
        auto* witness = r.b.Add<CInstFloatToPoly>(r.b.Root(), ToolboxRecord("FloatToPoly"));
        DWORD code = 0, data = 0;
        witness->GetPointersLeft(unit, &code, &data, 0);
        ASSERT_EQ(1, witness->m_blocks.GetSize());
        MessageRecorder rec;
        r.mono->BuildCodeRight(unit, 0);
        EXPECT_TRUE(rec.Saw(row.message)) << row.what;
        EXPECT_EQ(row.full ? CInstPolyToMono::kMaxPairs : 0, r.mono->Count()) << row.what;
        EXPECT_EQ(row.full ? CInstPolyToMono::kMaxPairs : 0, r.mono->m_adopted.GetSize()) << row.what;
        EXPECT_EQ(0, witness->m_blocks.GetSize()) << row.what;
        for (CDynCode* u : adopted)
            u->Release();
    }
}

TEST(PolyToMono, AdoptsNothingBeforeItsBlockIsBuilt)
{
    SchematicBuilder b;
    CountingBlock block;
    CRecordingInst* source = AddCountingSource(b, &block);
    auto* mono = b.Add<CInstPolyToMono>(b.Root(), ToolboxRecord("PolyToMono"));
    b.Link(source, 0, mono, 0);
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    MessageRecorder rec;
    mono->BuildCodeRight(unit, 0);
    EXPECT_EQ(1, unit->m_bNotAdopted);
    EXPECT_EQ(0, mono->m_adopted.GetSize());
    EXPECT_TRUE(rec.Texts().empty());
    EXPECT_TRUE(source->m_calls.empty());
    unit->Release();
}

TEST(PolyToMono, ABlockInAFurtherUnitAnswersThePlayedTotalOfTheTickBefore)
{
    MixRig r;
    CountingBlock first, second, third;
    CDynCode* voice = r.AdoptWithRow(first, 1.0f, 0.0f, 0.0f, 0.0f);
    const CCodeClosure played = r.mono->m_build.m_closure;
    CDynCode* other = r.NewUnit();
    const int otherFilled = other->codeSize;
    CCodeClosure further;
    r.mono->GetPointersLeft(other, &further.code, &further.data, 0);
    EXPECT_NE(played.data, further.data);
    EXPECT_NE(played.code, further.code) << "the further block sums no table";
    EXPECT_EQ(otherFilled + CInstPolyToMono::kFedBackBlockBytes, other->codeSize);
    EXPECT_EQ(0u, further.data % 16);
    ASSERT_EQ(1, r.mono->FedBackBlocks().GetSize());
    EXPECT_EQ(r.home->m_id, r.mono->m_build.m_unitId) << "the outputs play on from the first block";
    EXPECT_EQ(1, r.mono->Count());
    EXPECT_EQ(1, r.mono->m_adopted.GetSize());
    // Asked again with either unit it answers that unit's block and builds nothing.
    const int homeFilled = r.home->codeSize, otherBuilt = other->codeSize;
    CCodeClosure again;
    r.mono->GetPointersLeft(r.home, &again.code, &again.data, 0);
    EXPECT_EQ(played.data, again.data);
    r.mono->GetPointersLeft(other, &again.code, &again.data, 0);
    EXPECT_EQ(further.data, again.data);
    EXPECT_EQ(homeFilled, r.home->codeSize);
    EXPECT_EQ(otherBuilt, other->codeSize);

    // Whichever runs first within a tick, the further block answers the played block's
    // total of the tick before, in all four lanes, and never calls a voice.
    struct Tick {
        DWORD stamp;
        float voice;
        const char* order;  // p: the played block, f: the further block
        float before;       // the total of the tick before
    };
    const Tick ticks[] = {
        {3, 1.0f, "fp", 0.0f},  {4, 2.0f, "pf", 1.0f}, {5, 4.0f, "fpf", 2.0f},
        {6, 8.0f, "pff", 4.0f}, {7, 0.5f, "ffp", 8.0f},
    };
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.order);
        first.row[0] = tick.voice;
        for (const char* step = tick.order; *step; ++step) {
            float row[4];
            CallClosure(*step == 'p' ? &played : &further, tick.stamp, row);
            for (float lane : row)
                EXPECT_EQ(*step == 'p' ? tick.voice : tick.before, lane) << "tick " << tick.stamp;
        }
    }
    EXPECT_EQ(5u, first.count) << "once per tick, by the played block alone";

    // Adoption and removal keep the played block's table; the further block reads its sum.
    CDynCode* late = r.AdoptWithRow(second, 2.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(2, r.mono->Count());
    EXPECT_EQ(2.5f, CallClosureLane0(&played, 8));
    EXPECT_EQ(2.5f, CallClosureLane0(&further, 9));
    voice->Release();
    EXPECT_EQ(1, r.mono->Count());
    EXPECT_EQ(2.0f, CallClosureLane0(&played, 10));

    // The further unit goes with its block; the played block answers and adopts on.
    other->Release();
    EXPECT_EQ(0, r.mono->FedBackBlocks().GetSize());
    EXPECT_EQ(r.home->m_id, r.mono->m_build.m_unitId);
    EXPECT_EQ(played.data, r.mono->m_build.m_closure.data);
    CDynCode* last = r.AdoptWithRow(third, 4.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(2, r.mono->Count());
    EXPECT_EQ(6.0f, CallClosureLane0(&played, 11));
    late->Release();
    last->Release();
    EXPECT_EQ(0, r.mono->Count());
    EXPECT_EQ(0, r.mono->m_adopted.GetSize());
}

TEST(PolyToMono, AFurtherBlockAnswersZerosOnceThePlayedBlockIsGone)
{
    enum class Gone { UnitReleased, Teardown, ComponentDeleted };
    const struct {
        const char* name;
        Gone gone;
    } rows[] = {
        {"the played block's unit released", Gone::UnitReleased},
        {"teardown", Gone::Teardown},
        {"the component deleted", Gone::ComponentDeleted},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MixRig r;
        // The played block in a unit of its own, which the test can release.
        r.mono->ReleaseResources();
        CDynCode* playedUnit = r.NewUnit();
        CCodeClosure played;
        r.mono->GetPointersLeft(playedUnit, &played.code, &played.data, 0);
        CountingBlock block;
        CDynCode* voice = r.AdoptWithRow(block, 1.0f, 0.0f, 0.0f, 0.0f);
        CCodeClosure further;
        r.mono->GetPointersLeft(voice, &further.code, &further.data, 0);
        EXPECT_EQ(1.0f, CallClosureLane0(&played, 1));
        EXPECT_EQ(1.0f, CallClosureLane0(&further, 2)) << "it reads the played block";
        switch (row.gone) {
        case Gone::UnitReleased:
            playedUnit->Release();
            playedUnit = nullptr;
            EXPECT_EQ(kNoUnit, r.mono->m_build.m_unitId);
            break;
        case Gone::Teardown:
            r.mono->ReleaseResources();
            break;
        case Gone::ComponentDeleted:
            r.mono->m_bSelected = 1;
            r.b.Root()->GetSchematic()->DeleteSelected();
            r.mono = nullptr;
            break;
        }
        if (r.mono)
            EXPECT_EQ(0, r.mono->FedBackBlocks().GetSize());
        EXPECT_EQ(0u, *reinterpret_cast<DWORD*>(further.data + CInstPolyToMono::kFedBackPlayedOffset))
            << "no further block points at the played block";
        float lanes[4];
        CallClosure(&further, 3, lanes);
        for (float lane : lanes)
            EXPECT_EQ(0.0f, lane);
        voice->Release();
        if (playedUnit)
            playedUnit->Release();
    }
}

TEST(PolyToMono, ReleaseResourcesDropsTheBlockAndStopsAdopting)
{
    MixRig r;
    CountingBlock block;
    CDynCode* voice = r.AdoptWithRow(block, 1.0f, 0.0f, 0.0f, 0.0f);
    const CCodeClosure old = r.mono->m_build.m_closure;
    r.mono->ReleaseResources();
    EXPECT_EQ(kNoUnit, r.mono->m_build.m_unitId);
    EXPECT_EQ(1, r.mono->m_adopted.GetSize());
    EXPECT_EQ(0.0f, CallClosureLane0(&old, 9));
    CDynCode* late = r.NewUnit();
    r.mono->BuildCodeRight(late, 0);
    EXPECT_EQ(1, late->m_bNotAdopted);
    late->Release();
    voice->Release();
    EXPECT_EQ(0, r.mono->m_adopted.GetSize());
}

TEST(PolyToMono, ABlockBuiltWhenNoneLivesStartsAnEmptyTable)
{
    MixRig r;
    CountingBlock block;
    CDynCode* voice = r.AdoptWithRow(block, 1.0f, 0.0f, 0.0f, 0.0f);
    r.mono->ReleaseResources();
    CCodeClosure rebuilt;
    r.mono->GetPointersLeft(r.home, &rebuilt.code, &rebuilt.data, 0);
    ASSERT_NE(0u, rebuilt.data);
    EXPECT_EQ(0, r.mono->Count());
    EXPECT_EQ(0, *reinterpret_cast<int*>(rebuilt.data + CInstPolyToMono::kCountOffset));
    EXPECT_EQ(0, r.mono->m_adopted.GetSize()) << "the units adopted before are let go";
    // The voice no longer names the mix-down; releasing it touches no table.
    voice->Release();
    EXPECT_EQ(0, r.mono->Count());
    CountingBlock next;
    CDynCode* late = r.AdoptWithRow(next, 2.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(1, r.mono->Count());
    EXPECT_EQ(2.0f, CallClosureLane0(&rebuilt, 1));
    late->Release();
}

TEST(PolyToMono, SelectingItDoesNothing)
{
    SchematicBuilder b;
    auto* mono = b.Add<CInstPolyToMono>(b.Root(), ToolboxRecord("PolyToMono"));
    EXPECT_FALSE(mono->ToggleSelected());
    EXPECT_EQ(0, mono->m_bSelected);
    mono->m_bSelected = 1;
    mono->ToggleSelected();
    EXPECT_EQ(1, mono->m_bSelected);
}

TEST(AudioOutputs, AskTheirInputForTheStreamAndClearTheSynthOnDestruction)
{
    SchematicBuilder b;
    CountingBlock block;
    CRecordingInst* source = AddCountingSource(b, &block);
    auto* left = b.Add<CInstLeftOut>(b.Root(), ToolboxRecord("LeftOut"));
    auto* right = b.Add<CInstRightOut>(b.Root(), ToolboxRecord("RightOut"));
    b.Link(source, 0, left, 0);
    DWORD code = 1, data = 1;
    left->GetInputPointers(b.Synth().m_pOutputUnit, &code, &data);
    EXPECT_EQ(source->m_codeAnswer, code);
    EXPECT_EQ(source->m_dataAnswer, data);
    right->GetInputPointers(b.Synth().m_pOutputUnit, &code, &data);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(0u, data);

    // An announced unit makes the output pull its input's closure for that unit.
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    source->Clear();
    left->BuildCodeRight(unit, 0);
    ASSERT_EQ(1u, source->m_calls.size());
    EXPECT_EQ(0u, source->m_calls[0].find("GetPointersLeft"));
    source->Clear();
    left->BuildCode2Right(unit, 0);
    ASSERT_EQ(1u, source->m_calls.size());
    EXPECT_EQ(0u, source->m_calls[0].find("GetPointers2Left"));
    unit->Release();

    // Records: the generic record with each type's id.
    const struct {
        CInst* inst;
        WORD typeId;
    } records[] = {{left, 43}, {right, 44}};
    for (const auto& row : records) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            row.inst->SaveBin(ar);
        }
        EXPECT_EQ(row.typeId, *reinterpret_cast<const WORD*>(file.GetData()));
    }

    b.Synth().m_pLeftOut = left;
    b.Synth().m_pRightOut = right;
    left->m_bSelected = 1;
    b.Root()->GetSchematic()->DeleteSelected();
    EXPECT_EQ(nullptr, b.Synth().m_pLeftOut);
    EXPECT_EQ(right, b.Synth().m_pRightOut);
    right->m_bSelected = 1;
    b.Root()->GetSchematic()->DeleteSelected();
    EXPECT_EQ(nullptr, b.Synth().m_pRightOut);
}

// The audio request reaches the producer at input 0 of either output, and the second
// form does what the first does; without a link nothing happens.
TEST(AudioOutputs, PassTheAudioRequestToTheirInput)
{
    SchematicBuilder b;
    CRecordingInst* source = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {}, {"monoBipolarOutput"}));
    auto* left = b.Add<CInstLeftOut>(b.Root(), ToolboxRecord("LeftOut"));
    auto* right = b.Add<CInstRightOut>(b.Root(), ToolboxRecord("RightOut"));
    b.Link(source, 0, left, 0);
    b.Link(source, 0, right, 0);
    const struct {
        const char* name;
        void (*ask)(CInst*, DWORD);
    } forms[] = {
        {"AudioLeft", [](CInst* i, DWORD w) { i->AudioLeft(w); }},
        {"Audio2Left", [](CInst* i, DWORD w) { i->Audio2Left(w); }},
    };
    for (const auto& form : forms) {
        for (CInst* out : {static_cast<CInst*>(left), static_cast<CInst*>(right)}) {
            source->Clear();
            form.ask(out, 77);
            EXPECT_EQ(std::vector<std::string>{"AudioLeft(77)"}, source->m_calls)
                << form.name << " at " << out->GetClassName();
        }
    }
    auto* unlinked = b.Add<CInstRightOut>(b.Root(), ToolboxRecord("RightOut"));
    source->Clear();
    unlinked->AudioLeft(1);
    unlinked->Audio2Left(1);
    EXPECT_TRUE(source->m_calls.empty());
}

}  // namespace
