// Sizes and indices that a schematic can hand the graph components, and a snapshot that
// names more positions and values than the level has components: none of them may read
// or write outside what exists.
#include <gtest/gtest.h>

#include <climits>
#include <vector>
#include "components/InstGraphSection.h"
#include "components/InstGraphStart.h"
#include "components/InstRTWave.h"
#include "components/InstState.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Schematic.h"
#include "engine/State.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"
#include "frontpanel/InstEdit.h"
#include "tests/components/GraphSource.h"
#include "tests/components/StreamProbe.h"
#include "tests/support/StreamFixtures.h"

namespace {

// A number of points no 32-bit process can hold.
constexpr int kUnholdable = 1 << 30;

struct SectionBound {
    const char* what;
    int start;
    int length;
};

TEST(GraphBoundsCases, ASectionFarPastItsInputReadsNothingOfIt)
{
    // In the first two rows start plus length passes INT_MAX: from INT_MAX - 3, the fifth of the 8
    // points would have the int index INT_MAX + 1, which overflows. The last two start inside the
    // 20 input points and ask for far more than can be allocated.
    const SectionBound rows[] = {
        {"start INT_MAX", INT_MAX, 32},
        {"start INT_MAX - 3", INT_MAX - 3, 8},
        {"length unholdable", 2, kUnholdable},
        {"length INT_MAX", 0, INT_MAX},
    };
    for (const SectionBound& row : rows) {
        // Start and length reach the section in two ways, by events at inputs 1 and 2 or together
        // by InitValues, and the bounds must hold for both.
        for (bool byEvent : {true, false}) {
            SchematicBuilder b;
            CInstGraphSection* section = AddSection(b, Ramp(20, 1.0f), row.start, row.length).section;
            if (byEvent) {
                section->TriggerId(nullptr, 1, 1);
                section->TriggerId(nullptr, 1, 2);
            } else {
                section->InitValues();
            }
            section->TriggerId(nullptr, 1, 0);
            GraphRef graph = GraphOf(section);
            ASSERT_TRUE(graph) << row.what;
            // The starts of the short rows lie past all 20 input points, so the full length is
            // answered and each point is zero.
            if (row.length <= 32) {
                ASSERT_EQ(UINT(row.length), graph->count) << row.what;
                for (UINT i = 0; i < graph->count; ++i)
                    EXPECT_EQ(0.0f, graph->At(i)) << row.what << " point " << i;
            } else {
                // At four bytes a float, 1 << 30 points need 2^32 bytes, which is 0 in 32-bit
                // arithmetic. A graph with such a count would claim points that have no memory
                // behind them, so any smaller count is accepted here.
                EXPECT_LT(graph->count, UINT(kUnholdable)) << row.what;
            }
        }
    }
}

TEST(GraphBoundsCases, AnEmptyGraphOfAnUnholdableSizeHasNoPoints)
{
    SchematicBuilder b;
    auto* start = b.Add<CInstGraphStart>(b.Root(), b.Record("GraphStart", {"intInput"}, {"graphOutput"}));
    CRecordingInst* size = AddIntSource(b, start, 0, 0);
    // Two sizes are too large and two negative. Each must still answer a graph, one with count 0,
    // and not a null reference.
    for (int n : {kUnholdable, INT_MAX, -5, INT_MIN}) {
        size->m_intAnswer = n;
        GraphRef graph = GraphOf(start);
        ASSERT_TRUE(graph) << n;
        EXPECT_EQ(0u, graph->count) << n;
        // An event replaces the graph even when the size stays, so this goes through the making of
        // a graph a second time.
        start->TriggerId(nullptr, 1, 0);
        EXPECT_EQ(0u, GraphOf(start)->count) << n;
    }
}

TEST(GraphBoundsCases, ACaptureIntoAGraphThatCouldNotBeMadeWritesNothing)
{
    SchematicBuilder b;
    auto* probe = b.Add<CStreamProbe>(b.Root(), b.Record("Probe", {}, {"polyBipolarOutput"}));
    auto* wave = b.Add<CInstRTWave>(b.Root(), ToolboxRecord("RTWave"));
    auto* consumer = b.Add<CRecordingInst>(b.Root(), b.Record("Consumer", {"graphInput"}, {}));
    b.Link(probe, 0, wave, 0);
    AddIntSource(b, wave, 1, kUnholdable);
    b.Link(wave, 0, consumer, 0);
    wave->InitValues();  // after load without the bound of an event
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    wave->BuildCodeRight(unit, 0);
    {
        CSingleLock lock(&EngineMutex, true);
        for (UINT stamp = 0; stamp < 300; ++stamp) {
            probe->SetAll(float(stamp));
            // The walk uses a copy taken anew for each sample, so its indices stay valid if the
            // list changes during a CaptureSample call.
            CInstArray calls;
            calls.Copy(b.Synth().m_perSampleList);
            for (int k = 0; k < calls.GetSize(); ++k)
                calls.GetAt(k)->CaptureSample(stamp);
        }
    }
    GraphRef graph = GraphOf(wave);
    ASSERT_TRUE(graph);
    EXPECT_LT(graph->count, UINT(kUnholdable));
    // N stays as the record's input gave it: the capture counts on, with nowhere to write.
    EXPECT_EQ(kUnholdable, wave->m_points);
    // One step for each stamp from 0 to 299; N is far larger, so the index has not come round.
    EXPECT_EQ(300, wave->m_writeIndex);
    EXPECT_EQ(0, EventsAt(consumer));
    unit->Release();
}

TEST(GraphBoundsCases, ASnapshotMovesOnlyTheComponentsAndPresetsThatExist)
{
    SchematicBuilder b;
    auto* source = b.Add<CRecordingInst>(b.Root(), b.Record("Index", {}, {"intOutput"}));
    auto* state = b.Add<CInstState>(b.Root(), ToolboxRecord("State"));
    auto* box = b.Add<CInstEdit>(b.Root(), ToolboxRecord("EditSmallFloatPreset"));
    b.Link(source, 0, state, 0);
    // The source will answer 1, so the snapshot has to sit at index 1, behind this empty place.
    state->m_states.Add(nullptr);
    auto* s = new CState;
    // The snapshot names the one link that the level already has, so the link count checked at the
    // end is still 1.
    s->m_linkStart[0] = source->instId;
    s->m_linkEnd[0] = state->instId;
    s->m_linkCount = 1;
    // Each entry gets its own numbers, so that a value applied to the wrong component shows. A
    // quarter is exact in a float, which allows the exact comparison below.
    for (int i = 0; i < CState::kMaxEntries; ++i) {
        s->m_posX[i] = BYTE(40 + i);
        s->m_posY[i] = BYTE(50 + i);
        s->m_values[i] = float(i) + 0.25f;
    }
    s->m_posCount = CState::kMaxEntries;
    s->m_valueCount = CState::kMaxEntries;
    state->m_states.Add(s);
    source->m_intAnswer = 1;
    source->GetOutput(0)->TriggerId(source, 3);
    // Positions go by the order of adding: source 0, state 1, box 2, hence 40, 51 and 42.
    EXPECT_EQ(40, source->m_x);
    EXPECT_EQ(51, state->m_y);
    EXPECT_EQ(42, box->m_x);
    // Values are counted over the presets alone: the box is the third component but takes value 0,
    // which is 0.25.
    EXPECT_EQ(0.25f, box->m_fValue);
    EXPECT_EQ(1, b.Root()->GetSchematic()->m_links.GetSize());
}

}  // namespace
