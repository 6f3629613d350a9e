// The test impulse: its block and routine, the unit each trigger announces, a feedback
// path back to its trigger, release of a unit nobody adopts, and a unit that the mix-down
// adopts, played by the render loop and freed when the test impulse goes.
#include <gtest/gtest.h>

#include <array>
#include <vector>
#include "components/InstGraph2.h"
#include "components/InstTestImp.h"
#include "engine/Schematic.h"
#include "engine/codegen/DynCode.h"
#include "tests/components/GraphSource.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/StreamFixtures.h"

namespace {

// A consumer that registers with every unit announced to it and notes its release.
class CUnitWatcher : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
    // Units that outlive the watcher would otherwise call ReleaseDynCode on a destroyed object.
    // Units already released are no longer in m_units, so the loop does not touch freed ones.
    ~CUnitWatcher() override
    {
        for (CDynCode* unit : m_units)
            unit->RemoveModule(this);
    }
    void BuildCodeRight(CDynCode* unit, int index) override
    {
        // The base class records the call first, so the tests can count announcements in m_calls.
        // Registering with the unit is what makes it report its release here later; it does not
        // count as adopting the unit.
        CRecordingInst::BuildCodeRight(unit, index);
        unit->AddModule(this);
        m_units.push_back(unit);
    }
    // The unit calls this while it is being released. Forgetting the pointer here keeps the
    // destructor from using it again.
    void ReleaseDynCode(CDynCode* unit) override
    {
        ++m_releases;
        for (size_t i = 0; i < m_units.size(); ++i)
            if (m_units[i] == unit)
                m_units.erase(m_units.begin() + long(i));
    }
    std::vector<CDynCode*> m_units;
    int m_releases = 0;
};

CSymbol* ImpulseRecord() { return TableRecord(CInstTestImp::kTypeId); }

} // namespace

TEST(TestImp, ItsBlockHoldsTheOneAndZeroRows)
{
    StreamFixture f;
    auto* imp = f.Add<CInstTestImp>(ImpulseRecord());
    const int before = f.Unit()->codeSize;
    const CCodeClosure closure = f.Pull(imp);
    EXPECT_EQ(DWORD(UINT_PTR(&TestImpTick)), closure.code);
    EXPECT_EQ(before + CInstTestImp::kBlockBytes, f.Unit()->codeSize);
    // A new block holds the stamp with all bits set, so the tick with stamp 0 differs from it and
    // is computed instead of being answered from the empty result row.
    EXPECT_EQ(0xFFFFFFFFu, BlockWord(closure.data, 0));
    for (int offset : {4, 8, 12})
        EXPECT_EQ(0u, BlockWord(closure.data, offset)) << "untouched: " << offset;
    EXPECT_EQ((std::array<float, 4>{1, 1, 1, 1}), BlockRow(closure.data, CInstTestImp::kOneRowOffset));
    EXPECT_EQ((std::array<float, 4>{0, 0, 0, 0}), BlockRow(closure.data, CInstTestImp::kZeroRowOffset));
    EXPECT_EQ((std::array<float, 4>{0, 0, 0, 0}), BlockRow(closure.data, CInstTestImp::kResultRowOffset));
    // A second request for the same unit builds nothing.
    EXPECT_EQ(closure.data, f.Pull(imp).data);
    EXPECT_EQ(before + CInstTestImp::kBlockBytes, f.Unit()->codeSize);
    EXPECT_EQ(2, imp->GetSpeedLeft(1, 0));
}

TEST(TestImp, ItsStreamIsOneOnTheTickWithStampZeroOnly)
{
    const std::array<float, 4> one{1, 1, 1, 1}, zero{0, 0, 0, 0};
    const struct {
        DWORD stamp;
        // The rows follow the value of the stamp, not the number of runs: stamp 0 gives ones the
        // first time, when repeated, and again after stamp 2. The repeated 7 checks the same for
        // zeros.
        std::array<float, 4> row;
    } ticks[] = {
        {0, one}, {0, one}, {1, zero}, {2, zero}, {0, one}, {0xFFFFFFFF, zero}, {7, zero}, {7, zero},
    };
    StreamFixture f;
    const CCodeClosure closure = f.Pull(f.Add<CInstTestImp>(ImpulseRecord()));
    for (const auto& tick : ticks) {
        EXPECT_EQ(tick.row, RunClosure(&closure, tick.stamp)) << tick.stamp;
        EXPECT_EQ(tick.stamp, BlockWord(closure.data, 0));
    }
    // Run from the stamp 5 on, a unit's stream is 0.0 on every tick.
    const CCodeClosure later = f.Pull(f.Add<CInstTestImp>(ImpulseRecord()));
    for (DWORD stamp = 5; stamp < 300; ++stamp)
        ASSERT_EQ(zero, RunClosure(&later, stamp)) << stamp;
}

TEST(TestImp, AGraphDownstreamShowsTheImpulseResponseOfNothing)
{
    SchematicBuilder b;
    auto* imp = b.Add<CInstTestImp>(b.Root(), ImpulseRecord());
    auto* graph = b.Add<CInstGraph2>(b.Root(), TableRecord(CInstGraph2::kTypeId));
    auto* consumer = b.Add<CRecordingInst>(b.Root(), b.Record("Consumer", {"graphInput"}, {}));
    b.Link(imp, 0, graph, 0);
    b.Link(graph, 0, consumer, 0);
    // Either trigger input starts a unit. The graph draws 256 points from it: 1.0 at the first,
    // where the stamp is 0, and 0.0 at the rest.
    for (int input : {0, 1}) {
        consumer->Clear();
        imp->TriggerId(nullptr, 1, input);
        std::vector<float> expected(256, 0.0f);
        expected[0] = 1.0f;
        EXPECT_EQ(expected, PointsOf(GraphOf(graph))) << input;
        // The graph sends its consumer one event for each trigger. The calls are cleared at the
        // start of the round, so the count is 1 both times.
        EXPECT_EQ(1u, consumer->m_calls.size()) << input;
    }
    EXPECT_EQ(0, imp->KeptUnits()) << "nobody adopted the units";
}

TEST(TestImp, ATriggerWhileItAnnouncesStartsNoSecondUnit)
{
    // The graph's event comes back to the trigger input while the announcement still runs.
    SchematicBuilder b;
    auto* imp = b.Add<CInstTestImp>(b.Root(), ImpulseRecord());
    auto* graph = b.Add<CInstGraph2>(b.Root(), TableRecord(CInstGraph2::kTypeId));
    auto* watcher = b.Add<CUnitWatcher>(b.Root(), b.Record("Watcher", {"polyBipolarInput"}, {}));
    // The graph is linked before the watcher and back into trigger input 1. Its event therefore
    // reaches the test impulse during the announcement, where it must be dropped: a second unit
    // would show as a second call at the watcher.
    b.Link(imp, 0, graph, 0);
    b.Link(imp, 0, watcher, 0);
    b.Link(graph, 0, imp, 1);
    imp->TriggerId(nullptr, 1, 1);
    EXPECT_EQ(1u, watcher->m_calls.size());
    imp->TriggerId(nullptr, 2, 1);
    EXPECT_EQ(2u, watcher->m_calls.size()) << "the flag is clear after the announcement";
}

TEST(TestImp, AUnitNobodyAdoptsIsReleasedBeforeTheTriggerReturns)
{
    SchematicBuilder b;
    auto* imp = b.Add<CInstTestImp>(b.Root(), ImpulseRecord());
    auto* watcher = b.Add<CUnitWatcher>(b.Root(), b.Record("Watcher", {"polyBipolarInput"}, {}));
    b.Link(imp, 0, watcher, 0);
    // The counter is read before the trigger to prove that one id was used. The release is noted
    // before TriggerId returns, so the unit was announced and freed within that one call.
    const DWORD next = DynCodeIdCounter;
    imp->TriggerId(nullptr, 1, 0);
    ASSERT_EQ(1u, watcher->m_calls.size());
    EXPECT_EQ(1, watcher->m_releases);
    EXPECT_TRUE(watcher->m_units.empty());
    EXPECT_EQ(next + 1, DynCodeIdCounter.load()) << "one unit, with the next id";
    EXPECT_EQ(0, imp->KeptUnits());
}

TEST(TestImp, AUnitTheMixDownAdoptsIsPlayedAndGoesWithTheTestImpulse)
{
    SchematicBuilder b;
    CInstModule* root = b.Root();
    auto* imp = b.Add<CInstTestImp>(root, ImpulseRecord());
    auto* mono = b.Add<CInstPolyToMono>(root, ToolboxRecord("PolyToMono"));
    auto* left = b.Add<CInstLeftOut>(root, ToolboxRecord("LeftOut"));
    auto* right = b.Add<CInstRightOut>(root, ToolboxRecord("RightOut"));
    auto* watcher = b.Add<CUnitWatcher>(root, b.Record("Watcher", {"polyBipolarInput"}, {}));
    b.Link(imp, 0, mono, 0);
    b.Link(imp, 0, watcher, 0);
    b.Link(mono, 0, left, 0);
    b.Link(mono, 0, right, 0);
    // The synth reads its two output components from these pointers. The test sets them by hand so
    // that the render loop pulls through the mix-down.
    b.Synth().m_pLeftOut = left;
    b.Synth().m_pRightOut = right;

    // The first tick (stamp all ones) builds the mix-down's block; the unit then joins it
    // before the tick with stamp 0.
    float l[8], r[8];
    RenderReplacing(b.Synth(), 1, l, r);
    imp->TriggerId(nullptr, 1, 1);
    EXPECT_EQ(1, mono->m_adopted.GetSize());
    EXPECT_EQ(1, imp->KeptUnits());
    EXPECT_EQ(0, watcher->m_releases);
    // Stamp 0 comes first in this block of eight, so the impulse lands in sample 0. The mix-down
    // adds four lanes of 1.0 to 4.0, and the seven samples after it are silent.
    RenderReplacing(b.Synth(), 8, l, r);
    EXPECT_EQ(4.0f, l[0]) << "all four lanes count as sounding";
    EXPECT_EQ(4.0f, r[0]);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(0.0f, l[i]) << i;
    RenderReplacing(b.Synth(), 8, l, r);
    EXPECT_EQ(1, mono->m_adopted.GetSize()) << "the voice-end check does not end it";

    // Selecting just the test impulse deletes it alone. Its unit is released with it, and the
    // mix-down, which stays in the schematic, must drop the unit from its list so that it does not
    // play freed memory.
    imp->m_bSelected = 1;
    root->GetSchematic()->DeleteSelected();
    EXPECT_EQ(1, watcher->m_releases);
    EXPECT_EQ(0, mono->m_adopted.GetSize());
    EXPECT_EQ(0, mono->Count());
}

TEST(TestImp, AnAdoptedUnitIsFreedWithTheSynth)
{
    int releases = 0;
    {
        // The inner block ends the builder, and the synth with it, before the count is checked.
        SchematicBuilder b;
        CInstModule* root = b.Root();
        auto* watcher = b.Add<CUnitWatcher>(root, b.Record("Watcher", {"polyBipolarInput"}, {}));
        auto* imp = b.Add<CInstTestImp>(root, ImpulseRecord());
        auto* mono = b.Add<CInstPolyToMono>(root, ToolboxRecord("PolyToMono"));
        b.Link(imp, 0, mono, 0);
        b.Link(imp, 0, watcher, 0);
        DWORD code = 0, data = 0;
        // Pulling the mix-down into the output unit by hand builds its block, which the test above
        // gets from rendering a tick. Without the block in place the unit would not be adopted and
        // the ASSERT below would stop the test.
        mono->GetPointersLeft(b.Synth().m_pOutputUnit, &code, &data, 0);
        imp->TriggerId(nullptr, 1, 0);
        ASSERT_EQ(1, imp->KeptUnits());
        // The watcher is destroyed first and leaves the unit: it learns of the release
        // through this count.
        struct Counter : CInst {
            using CInst::CInst;
            // The count lies outside the component, because the component itself is destroyed with
            // the schematic. It has to be set before the unit is released, since ReleaseDynCode
            // writes through it without a check.
            int* count = nullptr;
            void ReleaseDynCode(CDynCode*) override { ++*count; }
        };
        auto* counter = b.Add<Counter>(root, nullptr);
        counter->count = &releases;
        watcher->m_units.front()->AddModule(counter);
    }
    EXPECT_EQ(1, releases);
}
