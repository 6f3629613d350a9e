// Graphs that go from component to component by reference: a section keeps the points of
// the graph it was cut from (a section of a section too), reads 0.0 past that graph's end and
// keeps the points alive after their producer has replaced them; a graph of zeros holds none;
// a graph let go with the engine lock held is freed once the lock is let go; and the
// spectrum and normalisation read such graphs as the points they stand for.
#include <gtest/gtest.h>

#include <vector>
#include "components/GraphBuffer.h"
#include "components/InstGraphFFT.h"
#include "components/InstGraphNorm.h"
#include "components/InstGraphSection.h"
#include "engine/codegen/EngineMutex.h"
#include "tests/components/GraphSource.h"

namespace {

std::vector<float> Own(const std::vector<float>& points, UINT start, UINT length)
{
    std::vector<float> section;
    for (UINT i = 0; i < length; ++i)
        section.push_back(start + i < points.size() ? points[start + i] : 0.0f);
    return section;
}

GraphRef GraphOfPoints(const std::vector<float>& points)
{
    GraphRef graph = GraphRef::Make(int(points.size()));
    for (UINT i = 0; i < graph->count; ++i)
        graph->data[i] = points[i];
    return graph;
}

}  // namespace

TEST(GraphsByReference, ASectionReadsItsInputsPointsInPlaceAndZerosPastItsEnd)
{
    const std::vector<float> points = Ramp(20, 1.0f);
    const struct {
        UINT start, length;
    } rows[] = {{0, 20}, {0, 8}, {5, 10}, {10, 32}, {19, 1}, {20, 4}, {100, 3}, {0, 0}};
    for (const auto& row : rows) {
        const GraphRef input = GraphOfPoints(points);
        const GraphRef section = GraphRef::Section(input, row.start, row.length);
        ASSERT_TRUE(section);
        EXPECT_EQ(row.length, section->count) << row.start << "+" << row.length;
        EXPECT_EQ(Own(points, row.start, row.length), PointsOf(section)) << row.start << "+" << row.length;
        if (section->stored > 0)
            EXPECT_EQ(input->data + row.start, section->data) << "the input's own points";
        EXPECT_LE(section->stored, section->count);
        // A section of the section: the points are still the first graph's.
        const GraphRef inner = GraphRef::Section(section, 1, row.length);
        EXPECT_EQ(Own(Own(points, row.start, row.length), 1, row.length), PointsOf(inner));
        if (inner->stored > 0)
            EXPECT_EQ(input->data + row.start + 1, inner->data);
    }
}

TEST(GraphsByReference, ASectionKeepsThePointsAfterItsInputIsReplacedAndAZerosGraphHoldsNone)
{
    const int before = LiveGraphCount;
    {
        GraphSlot producer;
        producer.Replace(GraphOfPoints(Ramp(8, 1.0f)));
        GraphRef section = GraphRef::Section(producer.Get(), 2, 4);
        producer.Replace(GraphOfPoints(Ramp(3, 9.0f)));
        EXPECT_EQ(Ramp(4, 3.0f), PointsOf(section)) << "the old graph stays whole for the section";
        EXPECT_EQ(before + 3, LiveGraphCount) << "the section, the old graph and the new one";
        section = GraphRef();
        EXPECT_EQ(before + 1, LiveGraphCount);

        const GraphRef zeros = GraphRef::Zeros(1 << 20);
        EXPECT_EQ(UINT(1 << 20), zeros->count);
        EXPECT_EQ(0u, zeros->stored);
        EXPECT_EQ(nullptr, zeros->data);
        EXPECT_EQ(0.0f, zeros->At(12345));
        EXPECT_FALSE(GraphRef::Zeros(-1));
        EXPECT_EQ(0u, GraphRef::Zeros(1 << 30)->count) << "more points than a 32-bit process holds";
        EXPECT_EQ(0u, GraphRef::Section(producer.Get(), 0, 1u << 30)->count);
    }
    EXPECT_EQ(before, LiveGraphCount);
}

TEST(GraphsByReference, TheSectionComponentCutsByReferenceAtEveryStartAndLength)
{
    SchematicBuilder b;
    const std::vector<float> points = Ramp(4096, 0.5f);
    SectionRig r = AddSection(b, points, 100, 2048);
    r.section->InitValues();
    EXPECT_EQ(2048u, GraphOf(r.section)->count);
    EXPECT_EQ(0u, GraphOf(r.section)->stored) << "a new section of its length is zeros";
    r.section->TriggerId(nullptr, 1, 0);
    GraphRef cut = GraphOf(r.section);
    GraphRef source = GraphOf(r.source);
    ASSERT_TRUE(cut && source);
    EXPECT_EQ(source->data + 100, cut->data);
    EXPECT_EQ(Own(points, 100, 2048), PointsOf(cut));
    r.start->m_intAnswer = 3000;
    r.section->TriggerId(nullptr, 2, 1);
    EXPECT_EQ(Own(points, 3000, 2048), PointsOf(GraphOf(r.section)));
    r.length->m_intAnswer = 1 << 21;
    r.section->TriggerId(nullptr, 3, 2);
    GraphRef long_ = GraphOf(r.section);
    EXPECT_EQ(UINT(1 << 21), long_->count);
    EXPECT_EQ(1096u, long_->stored);
    EXPECT_EQ(0.0f, long_->At(1096));
    EXPECT_EQ(points[4095], long_->At(1095));
}

TEST(GraphsByReference, TheSpectrumAndTheNormalisationReadASectionAsThePointsItStandsFor)
{
    const std::vector<float> points = {-2.0f, 0.0f, 2.0f, 4.0f, 1.0f, 3.0f};
    const GraphRef input = GraphOfPoints(points);
    // Points 3 to 10: four of the input's, then four zeros.
    const GraphRef section = GraphRef::Section(input, 3, 8);
    const GraphRef copy = GraphOfPoints(Own(points, 3, 8));
    EXPECT_EQ(PointsOf(CInstGraphNorm::Compute(*copy.get())), PointsOf(CInstGraphNorm::Compute(*section.get())));
    EXPECT_EQ(PointsOf(CInstGraphFFT::Compute(*copy.get())), PointsOf(CInstGraphFFT::Compute(*section.get())));
}

TEST(GraphsByReference, GraphsLetGoWithTheEngineLockHeldAreFreedWhenTheLockIs)
{
    const int before = LiveGraphCount;
    {
        CSingleLock lock(&EngineMutex, true);
        GraphRef large = GraphRef::Make(1 << 20);
        ASSERT_EQ(UINT(1 << 20), large->count);
        EXPECT_EQ(0.0f, large->data[(1 << 20) - 1]) << "zeroed";
        GraphRef small = GraphRef::Make(100);
        large = GraphRef();
        small = GraphRef();
        EXPECT_EQ(before + 2, LiveGraphCount) << "freed with the engine lock held";
    }
    EXPECT_EQ(before, LiveGraphCount);
    GraphRef unlocked = GraphRef::Make(100);
    unlocked = GraphRef();
    EXPECT_EQ(before, LiveGraphCount) << "without the lock: at once";
}
