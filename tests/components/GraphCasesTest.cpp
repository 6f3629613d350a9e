// Graph components case by case: the empty graph and the section over their inputs, the
// real-time capture's number of points, the spectrum's length rule, the transform's
// argument messages and results, and the normalisation's bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>
#include "components/InstGraph2.h"
#include "components/InstGraphFFT.h"
#include "components/InstGraphNorm.h"
#include "components/InstGraphSection.h"
#include "components/InstGraphStart.h"
#include "components/InstRTWave.h"
#include "components/io/Spectrum.h"
#include "tests/components/GraphSource.h"
#include "tests/support/StreamFixtures.h"

namespace {

// Links output 0 of the component to a recorder, whose calls EventsAt counts afterwards.
CRecordingInst* AddConsumer(SchematicBuilder& b, CInst* from)
{
    auto* consumer = b.Add<CRecordingInst>(b.Root(), b.Record("Consumer", {"graphInput"}, {}));
    b.Link(from, 0, consumer, 0);
    return consumer;
}

// Empty graph: each row asks with a size; "same" says whether the graph is the one the
// row before answered.
struct StartAsk {
    int size;
    UINT count;
    bool same;
};

TEST(GraphStartCases, AGraphOfZerosOfTheAskedSizeKeptWhileTheSizeStays)
{
    SchematicBuilder b;
    auto* start = b.Add<CInstGraphStart>(b.Root(), b.Record("GraphStart", {"intInput"}, {"graphOutput"}));
    CRecordingInst* size = AddIntSource(b, start, 0, 0);
    const StartAsk rows[] = {
        {16, 16, false}, {16, 16, true}, {8, 8, false}, {8, 8, true}, {300, 300, false}, {0, 0, false},
    };
    // Holding the last row's graph keeps its memory in use. Otherwise a new graph could be given
    // the same address and pass for the old one in the pointer comparison.
    GraphRef previous;
    for (const StartAsk& row : rows) {
        size->m_intAnswer = row.size;
        GraphRef graph = GraphOf(start);
        ASSERT_TRUE(graph) << row.size;
        EXPECT_EQ(row.count, graph->count) << row.size;
        // The first row compares with an empty reference, so its "same" is false.
        EXPECT_EQ(row.same, graph.get() == previous.get()) << row.size;
        for (UINT i = 0; i < graph->count; ++i)
            EXPECT_EQ(0.0f, graph->data[i]);
        previous = graph;
    }
}

TEST(GraphStartCases, AnEventAtItsInputMakesANewGraphOfZerosAndFires)
{
    SchematicBuilder b;
    auto* start = b.Add<CInstGraphStart>(b.Root(), b.Record("GraphStart", {"intInput"}, {"graphOutput"}));
    AddIntSource(b, start, 0, 4);
    CRecordingInst* consumer = AddConsumer(b, start);
    GraphRef before = GraphOf(start);
    // A mark in the old graph: it would show up again at point 1 if the event reused or copied the
    // old points.
    before->data[1] = 7.0f;
    start->TriggerId(nullptr, 5, 0);
    GraphRef after = GraphOf(start);
    ASSERT_TRUE(after);
    EXPECT_NE(before.get(), after.get()) << "replaced even at the same size";
    EXPECT_EQ(4u, after->count);
    EXPECT_EQ(0.0f, after->data[1]);
    EXPECT_EQ(1, EventsAt(consumer));
}

// Section: the input graph's points, start and length; the points answered.
struct SectionCase {
    std::vector<float> input;
    int start;
    int length;
    std::vector<float> expected;
};

TEST(GraphSectionCases, PointsFromTheStartAndZerosPastTheInputsEnd)
{
    // In the first case start 10 leaves points 10 to 19 of the 20, and 22 zeros fill the length of
    // 32. In the third, index 4 is the last input point, 5.0, and index 5 is already past the end.
    // The last input is a graph with no points, not a missing graph.
    const SectionCase cases[] = {
        {Ramp(20, 0.0f), 10, 32, [] { std::vector<float> v = Ramp(10, 10.0f); v.resize(32, 0.0f); return v; }()},
        {Ramp(5, 1.0f), 0, 3, {1.0f, 2.0f, 3.0f}},
        {Ramp(5, 1.0f), 4, 2, {5.0f, 0.0f}},
        {Ramp(5, 1.0f), 9, 2, {0.0f, 0.0f}},
        {{}, 0, 2, {0.0f, 0.0f}},
    };
    for (const SectionCase& c : cases) {
        SchematicBuilder b;
        CInstGraphSection* section = AddSection(b, c.input, c.start, c.length).section;
        CRecordingInst* consumer = AddConsumer(b, section);
        // Loading takes start and length from their sources; the event at input 0 below is what
        // fires the consumer.
        section->InitValues();
        EXPECT_EQ(0, EventsAt(consumer)) << "after load nothing fires";
        section->TriggerId(nullptr, 1, 0);
        EXPECT_EQ(1, EventsAt(consumer));
        EXPECT_EQ(c.expected, PointsOf(GraphOf(section))) << c.start << " " << c.length;
    }
}

// Section events at the start and length inputs: the new value, whether it is taken and
// fires.
struct SectionEvent {
    // 1 is the start input, 2 the length input.
    int input;
    int value;
    int start;   // after the event
    int length;  // after the event
    int events;
};

TEST(GraphSectionCases, StartAndLengthByEventTakeOnlyNewValidValues)
{
    // The rows share one section, so each begins with what the row before left. A repeated 3 fires
    // nothing, -1 is refused and leaves 3, and 0 is a valid start. For the length 0 is refused as
    // well as -4, and 1 is the smallest value taken here.
    const SectionEvent rows[] = {
        {1, 3, 3, 32, 1},  {1, 3, 3, 32, 0}, {1, -1, 3, 32, 0}, {1, 0, 0, 32, 1},
        {2, 8, 0, 8, 1},   {2, 8, 0, 8, 0},  {2, 0, 0, 8, 0},   {2, -4, 0, 8, 0},
        {2, 1, 0, 1, 1},
    };
    SchematicBuilder b;
    const SectionRig rig = AddSection(b, Ramp(40, 0.0f), 0, 32);
    CInstGraphSection* section = rig.section;
    CRecordingInst* start = rig.start;
    CRecordingInst* length = rig.length;
    CRecordingInst* consumer = AddConsumer(b, section);
    for (const SectionEvent& row : rows) {
        (row.input == 1 ? start : length)->m_intAnswer = row.value;
        // Drops the calls of earlier rows, so that the count belongs to this event alone.
        consumer->Clear();
        section->TriggerId(nullptr, 1, row.input);
        EXPECT_EQ(row.start, section->m_start.load()) << row.input << " " << row.value;
        EXPECT_EQ(row.length, section->m_length.load()) << row.input << " " << row.value;
        EXPECT_EQ(row.events, EventsAt(consumer)) << row.input << " " << row.value;
        if (row.events) {
            std::vector<float> points = PointsOf(GraphOf(section));
            ASSERT_EQ(size_t(row.length), points.size());
            // The input ramp holds its own index at each point, so the first point answered tells
            // the start that was used.
            EXPECT_EQ(float(row.start), points[0]);
        }
    }
}

TEST(Graph2Cases, NeverGivenAUnitItAnswersOneSinePeriodOf64Points)
{
    SchematicBuilder b;
    auto* graph = b.Add<CInstGraph2>(b.Root(), b.Record("Graph2", {"polyBipolarInput"}, {"graphOutput"}));
    std::vector<float> points = PointsOf(GraphOf(graph));
    ASSERT_EQ(64u, points.size());
    // Zero, an eighth, a quarter, a half and three quarters of the period, then the last point.
    // Point 63 is about -0.098 and not 0, which shows that the period is divided by 64 and does
    // not repeat its first point at the end.
    const int probes[] = {0, 8, 16, 32, 48, 63};
    for (int i : probes)
        EXPECT_NEAR(std::sin(2.0 * 3.14159265358979 * i / 64.0), points[size_t(i)], 1e-5) << i;
}

// Real-time capture: a new N by event and after load.
struct PointsCase {
    bool byEvent;
    // The number of points before the value under test arrives.
    int start;
    int value;
    int points;
    bool newGraph;
};

TEST(RTWaveCases, ANewNumberOfPointsByEventIsBoundedAndAfterLoadItIsNot)
{
    // By event 20000 and 10001 are cut to 10000, while InitValues takes 20000 whole. Zero and
    // negative values leave N and the graph alone on the paths tried here, and so does an event
    // with the N already in use.
    const PointsCase cases[] = {
        {true, 256, 20000, 10000, true}, {false, 256, 20000, 20000, true}, {true, 256, 0, 256, false},
        {false, 256, 0, 256, false},     {true, 256, -3, 256, false},      {true, 256, 256, 256, false},
        {true, 256, 100, 100, true},     {true, 100, 10000, 10000, true},  {true, 256, 10001, 10000, true},
    };
    for (const PointsCase& c : cases) {
        SchematicBuilder b;
        auto* wave = b.Add<CInstRTWave>(b.Root(), ToolboxRecord("RTWave"));
        CRecordingInst* n = AddIntSource(b, wave, 1, c.start);
        // A fresh capture has 256 points already, so just the row that starts at 100 needs an
        // event to get there; the assertion below confirms both.
        if (c.start != 256)
            wave->TriggerId(nullptr, 1, 1);
        ASSERT_EQ(c.start, wave->m_points);
        GraphRef before = GraphOf(wave);
        n->m_intAnswer = c.value;
        if (c.byEvent)
            wave->TriggerId(nullptr, 1, 1);
        else
            wave->InitValues();
        EXPECT_EQ(c.points, wave->m_points) << c.byEvent << " " << c.value;
        GraphRef after = GraphOf(wave);
        ASSERT_TRUE(after);
        EXPECT_EQ(UINT(c.points), after->count);
        EXPECT_EQ(c.newGraph, before.get() != after.get()) << c.byEvent << " " << c.value;
    }
}

TEST(RTWaveCases, AnEventAtTheStreamInputChangesNothing)
{
    SchematicBuilder b;
    auto* wave = b.Add<CInstRTWave>(b.Root(), ToolboxRecord("RTWave"));
    // The source offers 64, so N would change from 256 if an event at input 0 read it.
    AddIntSource(b, wave, 1, 64);
    GraphRef before = GraphOf(wave);
    wave->TriggerId(nullptr, 1, 0);
    EXPECT_EQ(256, wave->m_points);
    EXPECT_EQ(before.get(), GraphOf(wave).get());
}

TEST(SpectrumCases, TheLargestPowerOfTwoNotAboveTheCountUpTo4096)
{
    // Count, then points expected: 300 gives 256 because 512 would be above it, and 100000 stops
    // at the limit of 4096.
    const UINT rows[][2] = {{1, 1},     {2, 2},     {3, 2},       {255, 128},   {256, 256},
                            {300, 256}, {1000, 512}, {4096, 4096}, {5000, 4096}, {100000, 4096}};
    for (const auto& row : rows)
        EXPECT_EQ(row[1], CInstGraphFFT::PointsFor(row[0])) << row[0];
}

// What standard output receives while the call runs.
template <typename Call>
std::string CapturedStdout(Call call)
{
    // Text still buffered from before must go to the real output, not into the file.
    fflush(stdout);
    char path[MAX_PATH];
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // With 0 as its number this call also creates the file, which is why the open below needs no
    // create flag.
    GetTempFileNameA(dir, "fft", 0, path);
    // A second descriptor for the real output, the only way back once descriptor 1 is replaced.
    const int saved = _dup(1);
    // Binary mode keeps each newline as one character, so the messages can be compared exactly.
    const int file = _open(path, _O_WRONLY | _O_TRUNC | _O_BINARY);
    _dup2(file, 1);
    call();
    // Has to come before descriptor 1 is restored, or the call's buffered text would go to the
    // real output and the result would lack it.
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    // Windows does not delete a file that is still open in this way, so this precedes DeleteFileA.
    _close(file);
    std::string text;
    if (FILE* f = fopen(path, "rb")) {
        char buffer[256];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, got);
        fclose(f);
    }
    DeleteFileA(path);
    return text;
}

struct FftArgs {
    int n;
    // False passes null for the imaginary input alone; the other three arrays are still given.
    bool arrays;
    const char* message;
};

TEST(SpectrumCases, TheTransformTellsBadArgumentsOnStandardOutputAndLeavesTheOutputs)
{
    // The rows also fix the order of the checks: length 0 with a null array reports the arrays,
    // and -4 reports a nonpositive length before its not being a power of two matters. 6, 3 and
    // 100 are positive but no powers of two.
    const FftArgs rows[] = {
        {4, false, "bunk arrays to fft_1d\n"},   {0, false, "bunk arrays to fft_1d\n"},
        {0, true, "nonpositive length in fft_1d\n"}, {-4, true, "nonpositive length in fft_1d\n"},
        {6, true, "bunk length in fft_1d\n"},    {3, true, "bunk length in fft_1d\n"},
        {100, true, "bunk length in fft_1d\n"},
    };
    for (const FftArgs& row : rows) {
        // The arrays hold 8 elements even for length 100, so the transform must return before it
        // touches them. The nines show whether an output was written.
        double re[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        double im[8] = {};
        double outRe[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        double outIm[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        const std::string said = CapturedStdout(
            [&] { fft_1d(row.n, re, row.arrays ? im : nullptr, outRe, outIm); });
        EXPECT_EQ(row.message, said) << row.n;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(9.0, outRe[i]);
            EXPECT_EQ(9.0, outIm[i]);
        }
    }
}

TEST(SpectrumCases, TheTransformHasThePositiveSignAndIsScaledByOneOverN)
{
    const double re[4] = {1, 2, 3, 4};
    const double im[4] = {0, 0, 0, 0};
    double outRe[4];
    double outIm[4];
    EXPECT_EQ("", CapturedStdout([&] { fft_1d(4, re, im, outRe, outIm); }));
    // Bin 1 is (1 + 2i - 3 - 4i) / 4 = -0.5 - 0.5i. With the negative sign in the exponent bins 1
    // and 3 would change places. Bin 0 is the mean, 10 / 4 = 2.5.
    const double expected[4][2] = {{2.5, 0}, {-0.5, -0.5}, {-0.5, 0}, {-0.5, 0.5}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(expected[k][0], outRe[k], 1e-12) << k;
        EXPECT_NEAR(expected[k][1], outIm[k], 1e-12) << k;
    }
}

TEST(SpectrumCases, AllZeroPointsStayZeroAndOnePointIsItsOwnLargestBin)
{
    std::vector<float> zeros(16, 0.0f);
    // Magnitudes are given relative to the largest bin. Here that is 0, and the points must come
    // back as 0 and not as the NaN of 0 / 0.
    MagnitudeSpectrum(16, zeros.data());
    for (float p : zeros)
        EXPECT_EQ(0.0f, p);
    float one = -3.0f;
    // The magnitude 3 divided by the largest, also 3, gives 1; the sign is lost.
    MagnitudeSpectrum(1, &one);
    EXPECT_FLOAT_EQ(1.0f, one);
}

// Normalisation: input points and the points answered (NaN written as the string "nan").
struct NormCase {
    std::vector<float> input;
    std::vector<float> expected;
};

TEST(NormCases, RescaledBetweenTheBoundsThatTheirPointsReach)
{
    const float nan = std::nanf("");
    // Each point becomes (p - min) / (max - min). For 20000 and 30000 min is still 10000, so the
    // first gives 10000 / 20000 = 0.5. For -20000 and -30000 max is still -10000, which gives 0.5
    // and 0. Equal points within the starting bounds give 0 / 0, hence NaN.
    const NormCase cases[] = {
        {{-2.0f, 0.0f, 2.0f}, {0.0f, 0.5f, 1.0f}},
        {{5.0f, 5.0f, 5.0f}, {nan, nan, nan}},
        {{20000.0f, 30000.0f}, {0.5f, 1.0f}},     // min stays at its start, 10000
        {{-20000.0f, -30000.0f}, {0.5f, 0.0f}},   // max stays at its start, -10000
        {{0.0f, nan, 4.0f}, {0.0f, nan, 1.0f}},   // NaN moves neither bound
        {{}, {}},
    };
    for (const NormCase& c : cases) {
        SchematicBuilder b;
        CGraphSource* source = AddGraphSource(b);
        source->SetPoints(c.input);
        auto* norm = b.Add<CInstGraphNorm>(b.Root(), b.Record("GraphNorm", {"graphInput"}, {"graphOutput"}));
        b.Link(source, 0, norm, 0);
        CRecordingInst* consumer = AddConsumer(b, norm);
        norm->TriggerId(nullptr, 1, 0);
        // The result and the event come from the worker's thread, so nothing may be read before it
        // has ended.
        norm->m_worker.Wait();
        EXPECT_EQ(1, EventsAt(consumer));
        std::vector<float> got = PointsOf(GraphOf(norm));
        ASSERT_EQ(c.expected.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // NaN compares unequal to everything, itself included, so it needs a check of its own.
            if (std::isnan(c.expected[i]))
                EXPECT_TRUE(std::isnan(got[i])) << i << ": " << got[i];
            else
                EXPECT_NEAR(c.expected[i], got[i], 1e-6) << i;
        }
    }
}

TEST(NormCases, NoInputGraphEndsTheWorkerWithoutAResultOrAnEvent)
{
    for (bool spectrum : {false, true}) {
        SchematicBuilder b;
        // The two component types differ, so both branches are cast to CInst to give the
        // conditional one type. The casts back below must follow the same flag.
        CInst* worker = spectrum
            ? static_cast<CInst*>(b.Add<CInstGraphFFT>(b.Root(), b.Record("GraphFFT", {"graphInput"}, {"graphOutput"})))
            : static_cast<CInst*>(b.Add<CInstGraphNorm>(b.Root(), b.Record("GraphNorm", {"graphInput"}, {"graphOutput"})));
        CRecordingInst* consumer = AddConsumer(b, worker);
        worker->TriggerId(nullptr, 1, 0);
        if (spectrum)
            static_cast<CInstGraphFFT*>(worker)->m_worker.Wait();
        else
            static_cast<CInstGraphNorm*>(worker)->m_worker.Wait();
        EXPECT_EQ(0, EventsAt(consumer)) << spectrum;
        // No graph at all, unlike the graph without points that the normalisation answers for an
        // empty input.
        EXPECT_FALSE(GraphOf(worker)) << spectrum;
    }
}

}  // namespace
