// The graph value and its producers: a graph's size and sharing (a replaced graph stays whole
// for a reader, also across threads), the empty graph, the graph section and the stream
// graph, through real connectors and links, with real stream routines at the stream graph.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>
#include "components/GraphBuffer.h"
#include "components/InstGraph2.h"
#include "components/InstGraphSection.h"
#include "components/InstGraphStart.h"
#include "components/InstNoteToGF.h"
#include "engine/codegen/DynCode.h"
#include "tests/components/GraphSource.h"
#include "tests/components/StreamProbe.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

// A component with a recording consumer at output 0 and producers the test adds.
struct GraphRig {
    SchematicBuilder b;
    CRecordingInst* consumer = nullptr;

    template <typename T>
    T* Make(CSymbol* record)
    {
        T* component = b.Add<T>(b.Root(), record);
        consumer = b.Add<CRecordingInst>(b.Root(), b.Record("Consumer", {"graphInput"}, {}));
        b.Link(component, 0, consumer, 0);
        return component;
    }
    CRecordingInst* IntAt(CInst* to, int input, int value)
    {
        auto* source = b.Add<CRecordingInst>(b.Root(), b.Record("Int", {}, {"intOutput"}));
        source->m_intAnswer = value;
        b.Link(source, 0, to, input);
        return source;
    }
    CGraphSource* GraphAt(CInst* to, int input, const std::vector<float>& points)
    {
        CGraphSource* source = AddGraphSource(b);
        source->SetPoints(points);
        b.Link(source, 0, to, input);
        return source;
    }
    int Events() const { return EventsAt(consumer); }
};

} // namespace

// ---- The graph value ----

TEST(GraphBuffer, SizesThatCannotBeHadGiveNoPoints)
{
    const struct {
        int n;
        UINT count;
    } rows[] = {
        {-1, 0}, {INT_MIN, 0}, {0, 0}, {1, 1}, {300, 300}, {INT_MAX, 0},
    };
    for (const auto& row : rows) {
        GraphRef graph = GraphRef::Make(row.n);
        ASSERT_TRUE(graph) << row.n;
        EXPECT_EQ(row.count, graph->count) << row.n;
        EXPECT_EQ(row.count == 0, graph->data == nullptr) << row.n;
        for (UINT i = 0; i < graph->count; ++i)
            EXPECT_EQ(0.0f, graph->data[i]);
    }
}

TEST(GraphBuffer, AReplacedGraphStaysWholeUntilItsLastReaderLetsGo)
{
    const int before = LiveGraphCount;
    {
        GraphSlot slot;
        EXPECT_EQ(0, slot.HandOut());
        slot.Replace(GraphRef::Make(3));
        GraphRef reader = GraphRef::FromWord(slot.HandOut());
        ASSERT_TRUE(reader);
        reader->data[1] = 7.0f;
        slot.Replace(GraphRef::Make(5));
        EXPECT_EQ(before + 2, LiveGraphCount) << "the reader keeps the old graph";
        EXPECT_EQ(3u, reader->count);
        EXPECT_EQ(7.0f, reader->data[1]);
        EXPECT_EQ(5u, slot.Get()->count);
        reader = GraphRef();
        EXPECT_EQ(before + 1, LiveGraphCount);
    }
    EXPECT_EQ(before, LiveGraphCount);
}

TEST(GraphBuffer, AReaderOnAnotherThreadNeverSeesAGraphThatIsReplacedUnderIt)
{
    // Each graph of k points holds k in every point: a reader that sees a mix of two
    // graphs, or freed storage, finds a point that differs from the count.
    const int before = LiveGraphCount;
    GraphSlot slot;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            GraphRef graph = GraphRef::FromWord(slot.HandOut());
            if (!graph)
                continue;
            for (UINT i = 0; i < graph->count; ++i)
                torn += graph->data[i] != float(graph->count);
        }
    });
    for (int k = 0; k < 5000; ++k) {
        GraphRef graph = GraphRef::Make(1 + k % 97);
        for (UINT i = 0; i < graph->count; ++i)
            graph->data[i] = float(graph->count);
        slot.Replace(graph);
    }
    done = true;
    reader.join();
    EXPECT_EQ(0, torn);
    slot.Replace(GraphRef());
    EXPECT_EQ(before, LiveGraphCount);
}

TEST(GraphBuffer, AnInputWithoutALinkGivesNoGraph)
{
    GraphRig r;
    auto* section = r.Make<CInstGraphSection>(TableRecord(CInstGraphSection::kTypeId));
    EXPECT_FALSE(AskGraph(section->GetInput(0)));
    EXPECT_FALSE(AskGraph(nullptr));
}

// ---- The empty graph ----

TEST(GraphStart, TheSameSizeAnswersTheSameGraphAndANewSizeANewGraphOfZeros)
{
    GraphRig r;
    auto* start = r.Make<CInstGraphStart>(TableRecord(CInstGraphStart::kTypeId));
    CRecordingInst* size = r.IntAt(start, 0, 8);
    GraphRef first = GraphOf(start);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::vector<float>(8, 0.0f), PointsOf(first));
    first->data[0] = 3.0f;
    EXPECT_EQ(first.get(), GraphOf(start).get());
    EXPECT_EQ(3.0f, GraphOf(start)->data[0]);

    size->m_intAnswer = 5;
    GraphRef second = GraphOf(start);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(std::vector<float>(5, 0.0f), PointsOf(second));
    EXPECT_EQ(8u, first->count) << "the reader of the first keeps it";

    size->m_intAnswer = -4;
    EXPECT_EQ(0u, GraphOf(start)->count);
    EXPECT_EQ(0, r.Events());
}

TEST(GraphStart, AnEventAtItsInputMakesANewGraphAndFires)
{
    GraphRig r;
    auto* start = r.Make<CInstGraphStart>(TableRecord(CInstGraphStart::kTypeId));
    r.IntAt(start, 0, 4);
    GraphRef before = GraphOf(start);
    start->TriggerId(nullptr, 1, 0);
    EXPECT_EQ(1, r.Events());
    GraphRef after = GraphOf(start);
    EXPECT_NE(before.get(), after.get());
    EXPECT_EQ(4u, after->count);
    start->TriggerId(nullptr, 2, 1);
    EXPECT_EQ(1, r.Events()) << "other inputs are ignored";
}

// ---- The graph section ----

TEST(GraphSection, CopiesFromTheStartAndPadsPastTheInputsEndWithZeros)
{
    const struct {
        int inputPoints;
        int start;
        int length;
        int copied;  // points taken from the input, from its point `start` on
    } rows[] = {
        {20, 10, 32, 10}, {20, 0, 32, 20}, {64, 5, 16, 16}, {20, 20, 4, 0}, {20, 19, 1, 1}, {0, 0, 3, 0},
        {20, INT_MAX, 4, 0},
    };
    for (const auto& row : rows) {
        GraphRig r;
        auto* section = r.Make<CInstGraphSection>(TableRecord(CInstGraphSection::kTypeId));
        r.GraphAt(section, 0, Ramp(row.inputPoints, 1.0f));
        r.IntAt(section, 1, row.start);
        r.IntAt(section, 2, row.length);
        section->InitValues();
        EXPECT_EQ(0, r.Events()) << "after load nothing fires";
        section->TriggerId(nullptr, 1, 0);
        std::vector<float> expected(size_t(row.length), 0.0f);
        for (int i = 0; i < row.copied; ++i)
            expected[size_t(i)] = float(row.start + i + 1);
        EXPECT_EQ(expected, PointsOf(GraphOf(section))) << row.start << " " << row.length;
        EXPECT_EQ(1, r.Events());
    }
}

TEST(GraphSection, StartAndLengthByEventChangeOnlyToNewValidValues)
{
    const struct {
        int input;
        int value;
        bool fires;
        int start;
        int length;
    } rows[] = {
        {1, 10, true, 10, 32}, {1, 0, false, 0, 32},  {1, -3, false, 0, 32},
        {2, 8, true, 0, 8},    {2, 32, false, 0, 32}, {2, 0, false, 0, 32}, {2, -1, false, 0, 32},
    };
    for (const auto& row : rows) {
        GraphRig r;
        auto* section = r.Make<CInstGraphSection>(TableRecord(CInstGraphSection::kTypeId));
        r.GraphAt(section, 0, Ramp(40, 0.0f));
        CRecordingInst* value = r.IntAt(section, row.input, row.value);
        (void)value;
        section->TriggerId(nullptr, 1, row.input);
        EXPECT_EQ(row.fires ? 1 : 0, r.Events()) << row.input << " " << row.value;
        EXPECT_EQ(row.start, section->m_start) << row.input << " " << row.value;
        EXPECT_EQ(row.length, section->m_length) << row.input << " " << row.value;
        if (row.fires)
            EXPECT_EQ(UINT(row.length), GraphOf(section)->count);
    }
}

TEST(GraphSection, WithoutAnInputGraphItFiresWithItsGraphUnchanged)
{
    GraphRig r;
    auto* section = r.Make<CInstGraphSection>(TableRecord(CInstGraphSection::kTypeId));
    section->TriggerId(nullptr, 1, 0);
    EXPECT_EQ(1, r.Events());
    EXPECT_FALSE(GraphOf(section));

    CGraphSource* source = r.GraphAt(section, 0, Ramp(4, 1.0f));
    section->TriggerId(nullptr, 2, 0);
    GraphRef filled = GraphOf(section);
    source->Clear();
    section->TriggerId(nullptr, 3, 0);
    EXPECT_EQ(3, r.Events());
    EXPECT_EQ(filled.get(), GraphOf(section).get());
}

TEST(GraphSection, NegativeValuesAfterLoadGiveAnEmptySection)
{
    GraphRig r;
    auto* section = r.Make<CInstGraphSection>(TableRecord(CInstGraphSection::kTypeId));
    r.GraphAt(section, 0, Ramp(10, 1.0f));
    r.IntAt(section, 1, -7);
    r.IntAt(section, 2, -2);
    section->InitValues();
    EXPECT_EQ(0, section->m_start);
    EXPECT_EQ(0, section->m_length);
    EXPECT_EQ(0u, GraphOf(section)->count);
    section->TriggerId(nullptr, 1, 0);
    EXPECT_EQ(0u, GraphOf(section)->count);
}

// ---- The stream graph ----

TEST(Graph2, NeverGivenAUnitItAnswersOneSinePeriodOver64Points)
{
    GraphRig r;
    auto* graph = r.Make<CInstGraph2>(TableRecord(CInstGraph2::kTypeId));
    const std::vector<float> points = PointsOf(GraphOf(graph));
    ASSERT_EQ(64u, points.size());
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(std::sin(6.283185307179586 * i / 64.0), points[size_t(i)], 1e-6) << i;
    EXPECT_FLOAT_EQ(1.0f, points[16]);
    EXPECT_FLOAT_EQ(-1.0f, points[48]);
}

TEST(Graph2, EachUnitRunsLaneZeroForTheStampsZeroTo255AndFiresOnce)
{
    GraphRig r;
    auto* graph = r.Make<CInstGraph2>(TableRecord(CInstGraph2::kTypeId));
    CStreamProbe* probe = r.b.Add<CStreamProbe>(r.b.Root(), r.b.Record("Probe", {}, {"polyBipolarOutput"}));
    probe->SetRow({0.25f, 9.0f, 9.0f, 9.0f});
    r.b.Link(probe, 0, graph, 0);
    std::unique_ptr<CDynCode> unit(new CDynCode(DynCodeIdCounter++));
    graph->BuildCodeRight(unit.get(), 0);
    EXPECT_EQ(256u, probe->Calls());
    EXPECT_EQ(255u, probe->LastStamp());
    EXPECT_EQ(std::vector<float>(256, 0.25f), PointsOf(GraphOf(graph)));
    EXPECT_EQ(1, r.Events());
    EXPECT_EQ(1, unit->m_active[0]) << "lane 0 was started";
    EXPECT_EQ(1u, unit->m_bNotAdopted) << "the stream graph adopts nothing";
    EXPECT_EQ(0, unit->m_modules.GetSize()) << "nor registers";

    GraphRef first = GraphOf(graph);
    std::unique_ptr<CDynCode> next(new CDynCode(DynCodeIdCounter++));
    graph->BuildCodeRight(next.get(), 0);
    EXPECT_EQ(2, r.Events());
    EXPECT_NE(first.get(), GraphOf(graph).get());
}

TEST(Graph2, LaneZeroPlaysAtTheGraphFrequencyWithVelocityOne)
{
    const struct {
        int output;
        float value;
    } rows[] = {
        {CInstNoteToGF::kFreqOutput, 420.0f * CInstGraph2::kFreqScale},
        {CInstNoteToGF::kVelOutput, 1.0f},
    };
    for (const auto& row : rows) {
        GraphRig r;
        auto* graph = r.Make<CInstGraph2>(TableRecord(CInstGraph2::kTypeId));
        auto* notes = r.b.Add<CInstNoteToGF>(r.b.Root(), TableRecord(CInstNoteToGF::kTypeId));
        r.b.Link(notes, row.output, graph, 0);
        std::unique_ptr<CDynCode> unit(new CDynCode(DynCodeIdCounter++));
        graph->BuildCodeRight(unit.get(), 0);
        const std::vector<float> points = PointsOf(GraphOf(graph));
        ASSERT_EQ(256u, points.size());
        EXPECT_FLOAT_EQ(row.value, points[0]) << row.output;
        EXPECT_FLOAT_EQ(row.value, points[255]) << row.output;
    }
    EXPECT_FLOAT_EQ(0.019047619f, 420.0f * CInstGraph2::kFreqScale);
}

TEST(Graph2, AnInputWithoutCodeGivesPointsOfZeroWithoutACall)
{
    GraphRig r;
    auto* unlinked = r.Make<CInstGraph2>(TableRecord(CInstGraph2::kTypeId));
    std::unique_ptr<CDynCode> unit(new CDynCode(DynCodeIdCounter++));
    unlinked->BuildCodeRight(unit.get(), 0);
    EXPECT_EQ(std::vector<float>(256, 0.0f), PointsOf(GraphOf(unlinked)));
    EXPECT_EQ(1, r.Events());

    GraphRig s;
    auto* graph = s.Make<CInstGraph2>(TableRecord(CInstGraph2::kTypeId));
    CStreamProbe* probe = s.b.Add<CStreamProbe>(s.b.Root(), s.b.Record("Probe", {}, {"polyBipolarOutput"}));
    probe->m_bHandsOutCode = false;
    s.b.Link(probe, 0, graph, 0);
    graph->BuildCodeRight(unit.get(), 0);
    EXPECT_EQ(0u, probe->Calls());
    EXPECT_EQ(std::vector<float>(256, 0.0f), PointsOf(GraphOf(graph)));
}

namespace {
// A stream probe that, asked for its closure, hands a further unit to the stream graph.
class CReenteringProbe : public CStreamProbe {
public:
    using CStreamProbe::CStreamProbe;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override
    {
        if (m_pGraph && m_pOther) {
            CDynCode* other = m_pOther;
            m_pOther = nullptr;
            m_pGraph->BuildCodeRight(other, 0);
        }
        CStreamProbe::GetPointersLeft(unit, pCode, pData, index);
    }
    CInstGraph2* m_pGraph = nullptr;
    CDynCode* m_pOther = nullptr;
};
}

TEST(Graph2, AUnitArrivingWhileItWorksIsRefusedWithItsMessage)
{
    MessageRecorder messages;
    GraphRig r;
    auto* graph = r.Make<CInstGraph2>(TableRecord(CInstGraph2::kTypeId));
    auto* probe = r.b.Add<CReenteringProbe>(r.b.Root(), r.b.Record("Probe", {}, {"polyBipolarOutput"}));
    r.b.Link(probe, 0, graph, 0);
    std::unique_ptr<CDynCode> unit(new CDynCode(DynCodeIdCounter++));
    std::unique_ptr<CDynCode> other(new CDynCode(DynCodeIdCounter++));
    probe->m_pGraph = graph;
    probe->m_pOther = other.get();
    graph->BuildCodeRight(unit.get(), 0);
    EXPECT_EQ(std::vector<std::string>{"CInstGraph2::BuildCodeRight> busy"}, messages.Texts());
    EXPECT_EQ(1, r.Events());
    EXPECT_EQ(0, other->m_active[0]);
    // The flag is clear again.
    graph->BuildCodeRight(other.get(), 0);
    EXPECT_EQ(2, r.Events());
}

TEST(Graph2, StreamRequestsAtItsOutputPassToItsInput)
{
    GraphRig r;
    auto* graph = r.Make<CInstGraph2>(TableRecord(CInstGraph2::kTypeId));
    DWORD code = 5, data = 6;
    graph->GetPointersLeft(nullptr, &code, &data, 0);
    EXPECT_EQ(0u, code) << "an unlinked input gives {0, 0}";
    EXPECT_EQ(0u, data);
    EXPECT_EQ(-1, graph->GetSpeedLeft(1, 0));

    CStreamProbe* probe = r.b.Add<CStreamProbe>(r.b.Root(), r.b.Record("Probe", {}, {"polyBipolarOutput"}));
    probe->m_speed = 0;
    r.b.Link(probe, 0, graph, 0);
    graph->GetPointersLeft(nullptr, &code, &data, 0);
    EXPECT_EQ(probe->Code(), code);
    EXPECT_EQ(probe->Data(), data);
    EXPECT_EQ(0, graph->GetSpeedLeft(1, 0));
    graph->TriggerId(nullptr, 1, 0);
    EXPECT_EQ(0, r.Events()) << "events are ignored";
}
