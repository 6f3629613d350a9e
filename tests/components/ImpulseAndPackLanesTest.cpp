// The test impulse and the pack pair through their real routines: the unit a trigger
// announces as the consumer sees it while the announcement runs, the impulse's ticks from
// stamp 0 and later, the packer's lane masks against NaN and infinite lanes, and the
// unpacker's four blocks, its output indexes and its answer without a unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "components/InstPack.h"
#include "components/InstTestImp.h"
#include "components/InstUnPack.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

using Row = std::array<float, 4>;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A consumer that, while a unit is announced to it, pulls its input's closure for the unit,
// runs it from a first stamp on, may adopt the unit and may send a trigger back.
class CAnnouncedRun : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
    void BuildCodeRight(CDynCode* unit, int index) override
    {
        CRecordingInst::BuildCodeRight(unit, index);
        m_units.push_back(unit);
        m_notAdoptedSeen = unit->m_bNotAdopted;
        CCodeClosure closure;
        GetInput(0)->GetPointersLeft(unit, &closure.code, &closure.data);
        m_closure = closure;
        m_run.clear();
        for (DWORD t = 0; t < 4 && closure.code; ++t)
            m_run.push_back(RunClosure(&closure, m_firstStamp + t));
        if (m_pTriggerBack)
            m_pTriggerBack->TriggerId(this, TakePassStamp(), 1);
        if (m_bAdopt)
            unit->m_bNotAdopted = 0;
    }
    DWORD m_firstStamp = 0;
    bool m_bAdopt = false;
    CInst* m_pTriggerBack = nullptr;
    std::vector<CDynCode*> m_units;
    BYTE m_notAdoptedSeen = 0;
    CCodeClosure m_closure;
    std::vector<Row> m_run;
};

struct ImpulseChain {
    StreamFixture f;
    CInstTestImp* impulse = nullptr;
    CAnnouncedRun* run = nullptr;
    ImpulseChain()
    {
        impulse = f.Add<CInstTestImp>(TableRecord(CInstTestImp::kTypeId));
        run = f.Add<CAnnouncedRun>(f.PolyRecord("Run", 1));
        f.Link(impulse, run, 0);
    }
};

}  // namespace

TEST(ImpulseUnits, ATriggerAtEitherInputAnnouncesAFreshUnitThatRunsTheImpulse)
{
    const struct {
        int input;
        DWORD firstStamp;
        std::vector<Row> expected;
    } cases[] = {
        {0, 0, {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {1, 0, {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {1, 5, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {0, 0xFFFFFFFE, {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}}},  // ..., -1, 0, 1
    };
    for (const auto& c : cases) {
        ImpulseChain chain;
        chain.run->m_firstStamp = c.firstStamp;
        const DWORD nextId = DynCodeIdCounter;
        chain.impulse->TriggerId(nullptr, TakePassStamp(), c.input);
        ASSERT_EQ(chain.run->m_units.size(), 1u);
        EXPECT_GE(chain.run->m_units[0]->m_id, nextId);
        EXPECT_NE(chain.run->m_units[0], chain.f.Unit());
        EXPECT_EQ(chain.run->m_notAdoptedSeen, 1);
        EXPECT_EQ(chain.run->m_run, c.expected) << "input " << c.input << " from stamp " << c.firstStamp;
    }
}

TEST(ImpulseUnits, EachTriggerMakesANewUnitAndATriggerDuringTheAnnouncementNone)
{
    ImpulseChain chain;
    chain.impulse->TriggerId(nullptr, TakePassStamp(), 1);
    chain.impulse->TriggerId(nullptr, TakePassStamp(), 1);
    ASSERT_EQ(chain.run->m_units.size(), 2u);

    ImpulseChain loop;
    loop.run->m_pTriggerBack = loop.impulse;
    loop.impulse->TriggerId(nullptr, TakePassStamp(), 1);
    EXPECT_EQ(loop.run->m_units.size(), 1u);
    // After the announcement it is free again.
    loop.run->m_pTriggerBack = nullptr;
    loop.impulse->TriggerId(nullptr, TakePassStamp(), 1);
    EXPECT_EQ(loop.run->m_units.size(), 2u);
}

TEST(ImpulseUnits, ItsBlockAndSpeedAreAsTabled)
{
    StreamFixture f;
    CInstTestImp* impulse = f.Add<CInstTestImp>(TableRecord(CInstTestImp::kTypeId));
    const CCodeClosure closure = f.Pull(impulse);
    EXPECT_EQ(BlockWord(closure.data, 0), 0xFFFFFFFFu);
    EXPECT_EQ(BlockRow(closure.data, 16), (Row{1, 1, 1, 1}));
    EXPECT_EQ(BlockRow(closure.data, 32), (Row{0, 0, 0, 0}));
    EXPECT_EQ(BlockRow(closure.data, 48), (Row{0, 0, 0, 0}));
    // The same stamp twice: the result row, also for stamp 0.
    EXPECT_EQ(RunClosure(&closure, 0), (Row{1, 1, 1, 1}));
    EXPECT_EQ(RunClosure(&closure, 0), (Row{1, 1, 1, 1}));
    EXPECT_EQ(RunClosure(&closure, 9), (Row{0, 0, 0, 0}));
    EXPECT_EQ(BlockWord(closure.data, 0), 9u);

    EXPECT_EQ(impulse->GetSpeedLeft(TakePassStamp(), 0), 2);
    EXPECT_EQ(impulse->GetValueLeft(f.Unit(), TakePassStamp(), 0), 0.0f);
}

namespace {

struct PackChain {
    StreamFixture f;
    CInstPack* pack = nullptr;
    CStreamProbe* inputs[4] = {};
    PackChain(const Row rows[4], const bool linked[4], const bool hasCode[4])
    {
        pack = f.Add<CInstPack>(TableRecord(CInstPack::kTypeId));
        for (int i = 0; i < 4; ++i) {
            inputs[i] = f.Probe(2, 0.0f);
            inputs[i]->SetRow(rows[i]);
            inputs[i]->m_bHandsOutCode = hasCode[i];
            if (linked[i])
                f.Link(inputs[i], pack, i);
        }
    }
};

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(PackLanes, LaneIIsLaneIOfInputIWhateverTheOtherLanesHold)
{
    const struct {
        const char* name;
        Row rows[4];
        bool linked[4];
        bool hasCode[4];
        Row expected;
    } cases[] = {
        {"NaN and infinities outside the own lane",
         {{1, kNaN, kInf, -kInf}, {kNaN, 2, kNaN, kNaN}, {-kInf, kInf, 3, kNaN}, {kNaN, kNaN, kNaN, -4}},
         {true, true, true, true},
         {true, true, true, true},
         {1, 2, 3, -4}},
        {"own lanes that are NaN and infinite",
         {{kInf, 0, 0, 0}, {0, -kInf, 0, 0}, {0, 0, -0.0f, 0}, {0, 0, 0, 1e-40f}},
         {true, true, true, true},
         {true, true, true, true},
         {kInf, -kInf, 0.0f, 1e-40f}},
        {"unlinked and without code give 0.0",
         {{5, 5, 5, 5}, {6, 6, 6, 6}, {7, 7, 7, 7}, {8, 8, 8, 8}},
         {false, true, true, true},
         {true, false, true, true},
         {0, 0, 7, 8}},
    };
    for (const auto& c : cases) {
        MessageRecorder rec;
        PackChain chain(c.rows, c.linked, c.hasCode);
        const CCodeClosure closure = chain.f.Pull(chain.pack);
        const Row out = RunClosure(&closure, 3);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_TRUE(SameBits(out[k], c.expected[k]) || (out[k] == 0.0f && c.expected[k] == 0.0f))
                << c.name << " lane " << k << ": " << out[k];
        // A stamp seen before: the result row, the inputs not called again.
        EXPECT_EQ(RunClosure(&closure, 3)[2], out[2]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(chain.inputs[i]->Calls(), c.linked[i] && c.hasCode[i] ? 1u : 0u) << c.name << " input " << i;
        EXPECT_TRUE(rec.Texts().empty()) << c.name;
    }
}

TEST(PackLanes, ThePackBlockHoldsItsMasksClosuresAndZeroRows)
{
    const Row rows[4] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}};
    const bool yes[4] = {true, true, true, true};
    PackChain chain(rows, yes, yes);
    const CCodeClosure closure = chain.f.Pull(chain.pack);
    EXPECT_EQ(BlockWord(closure.data, 0), 0xFFFFFFFFu);
    EXPECT_EQ(BlockRow(closure.data, 16), (Row{0, 0, 0, 0}));
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(BlockWord(closure.data, 32 + 16 * i + 4 * k), i == k ? 0xFFFFFFFFu : 0u) << i << "," << k;
        EXPECT_EQ(BlockWord(closure.data, 96 + 16 * i), chain.inputs[i]->Code()) << i;
        EXPECT_EQ(BlockWord(closure.data, 100 + 16 * i), chain.inputs[i]->Data()) << i;
    }
    EXPECT_EQ(BlockRow(closure.data, 160), (Row{0, 0, 0, 0}));
    EXPECT_EQ(BlockRow(closure.data, 240), (Row{0, 0, 0, 0}));
    // Any output index answers the one closure; the speed is 2 whatever the inputs.
    CCodeClosure other;
    chain.pack->GetPointersLeft(chain.f.Unit(), &other.code, &other.data, 3);
    EXPECT_EQ(other.data, closure.data);
    EXPECT_EQ(chain.pack->GetSpeedLeft(TakePassStamp(), 0), 2);
    const Row none[4] = {};
    const bool no[4] = {false, false, false, false};
    PackChain empty(none, no, no);
    EXPECT_EQ(empty.pack->GetSpeedLeft(TakePassStamp(), 0), 2);
    // A second unit: a block of its own, the inputs asked again.
    chain.f.NewUnit();
    const CCodeClosure second = chain.f.Pull(chain.pack);
    EXPECT_NE(second.data, closure.data);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(chain.inputs[i]->m_pointerRequests, 2) << i;
    EXPECT_EQ(RunClosure(&second, 0), (Row{1, 2, 3, 4}));
}

TEST(UnPackLanes, EachOutputBuildsItsOwnBlockAndCopiesItsLane)
{
    StreamFixture f;
    CInstUnPack* unpack = f.Add<CInstUnPack>(TableRecord(CInstUnPack::kTypeId));
    CStreamProbe* input = f.Probe(2, 0.0f);
    input->SetRow({0.1f, kNaN, -kInf, 0.4f});
    f.Link(input, unpack, 0);
    const int before = f.Unit()->codeSize;
    CCodeClosure closures[4];
    for (int i = 0; i < 4; ++i) {
        unpack->GetPointersLeft(f.Unit(), &closures[i].code, &closures[i].data, i);
        EXPECT_EQ(closures[i].data, DWORD(UINT_PTR(f.Unit()->m_pData + before + 48 * i))) << i;
        EXPECT_EQ(BlockWord(closures[i].data, 0), 0xFFFFFFFFu);
        EXPECT_EQ(BlockRow(closures[i].data, 16), (Row{0, 0, 0, 0}));
        EXPECT_EQ(BlockWord(closures[i].data, 32), input->Code());
        EXPECT_EQ(BlockWord(closures[i].data, 36), input->Data());
        EXPECT_EQ(unpack->GetSpeedLeft(TakePassStamp(), i), -1) << i;
    }
    EXPECT_EQ(f.Unit()->codeSize, before + 4 * 48);
    EXPECT_EQ(input->m_pointerRequests, 4);
    const Row lanes = {0.1f, kNaN, -kInf, 0.4f};
    for (int i = 0; i < 4; ++i) {
        const Row out = RunClosure(&closures[i], 1);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_TRUE(SameBits(out[k], lanes[size_t(i)])) << "output " << i << " lane " << k << ": " << out[k];
    }

    // Asked again: no new block. Another index writes nothing; without a unit the record
    // as it stands.
    CCodeClosure again;
    unpack->GetPointersLeft(f.Unit(), &again.code, &again.data, 2);
    EXPECT_EQ(again.data, closures[2].data);
    CCodeClosure beyond;
    unpack->GetPointersLeft(f.Unit(), &beyond.code, &beyond.data, 4);
    unpack->GetPointersLeft(f.Unit(), &beyond.code, &beyond.data, -1);
    EXPECT_EQ(beyond.code, 0u);
    EXPECT_EQ(beyond.data, 0u);
    CCodeClosure withoutUnit;
    unpack->GetPointersLeft(nullptr, &withoutUnit.code, &withoutUnit.data, 1);
    EXPECT_EQ(withoutUnit.data, closures[1].data);
    EXPECT_EQ(f.Unit()->codeSize, before + 4 * 48);
}

TEST(UnPackLanes, WithoutInputCodeAnOutputKeepsItsLastRow)
{
    for (bool linked : {false, true}) {
        MessageRecorder rec;
        StreamFixture f;
        CInstUnPack* unpack = f.Add<CInstUnPack>(TableRecord(CInstUnPack::kTypeId));
        CStreamProbe* input = f.Probe(2, 9.0f);
        input->m_bHandsOutCode = false;
        if (linked)
            f.Link(input, unpack, 0);
        for (int i = 0; i < 4; ++i) {
            CCodeClosure closure;
            unpack->GetPointersLeft(f.Unit(), &closure.code, &closure.data, i);
            ASSERT_NE(closure.code, 0u);
            for (DWORD stamp = 0; stamp < 3; ++stamp)
                EXPECT_EQ(RunClosure(&closure, stamp), (Row{0, 0, 0, 0})) << i;
        }
        EXPECT_EQ(input->Calls(), 0u);
        EXPECT_TRUE(rec.Texts().empty());
    }
}
