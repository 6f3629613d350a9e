// The spectrum and normalisation components, whose work runs on a thread of their own: the
// results and events of their workers, an event while a worker runs, and a component
// destroyed while its worker runs (let go: from then on the worker touches nothing of it).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <thread>
#include <vector>
#include "components/InstGraphFFT.h"
#include "components/InstGraphNorm.h"
#include "components/io/Spectrum.h"
#include "engine/Schematic.h"
#include "tests/components/GraphSource.h"
#include "tests/support/StreamFixtures.h"

namespace {

// A consumer that keeps the thread each event arrived on.
class CThreadConsumer : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
    void TriggerId(CInst* sender, UINT stamp, int index) override
    {
        m_threads.push_back(GetCurrentThreadId());
        CRecordingInst::TriggerId(sender, stamp, index);
    }
    std::vector<DWORD> m_threads;
};

// A graph source -> the component under test -> a consumer.
template <typename T>
struct WorkerRig {
    SchematicBuilder b;
    CGraphSource* source;
    T* component = nullptr;
    CThreadConsumer* consumer;

    explicit WorkerRig(const std::vector<float>& points)
    {
        source = AddGraphSource(b);
        source->SetPoints(points);
        consumer = b.Add<CThreadConsumer>(b.Root(), b.Record("Consumer", {"graphInput"}, {}));
        component = AddComponent();
    }
    T* AddComponent()
    {
        T* made = b.Add<T>(b.Root(), b.Record("Worker", {"graphInput"}, {"graphOutput"}));
        b.Link(source, 0, made, 0);
        b.Link(made, 0, consumer, 0);
        return made;
    }
    // An event at the component and the end of the worker it starts.
    std::vector<float> Run()
    {
        component->TriggerId(nullptr, 1, 0);
        component->m_worker.Wait();
        return PointsOf(GraphOf(component));
    }
    int Events() const { return int(consumer->m_threads.size()); }
    // Deletes the component as the editor deletes a selection.
    void Delete(T* made)
    {
        made->m_bSelected = 1;
        b.Root()->GetSchematic()->DeleteSelected();
    }
};

std::vector<float> Sine(int n, int periods)
{
    std::vector<float> points;
    for (int i = 0; i < n; ++i)
        points.push_back(float(std::sin(6.283185307179586 * periods * i / n)));
    return points;
}

} // namespace

TEST(GraphFFT, TheSpectrumOfASineOfEightPeriodsFiresFromTheWorkerThread)
{
    WorkerRig<CInstGraphFFT> r(Sine(256, 8));
    const std::vector<float> spectrum = r.Run();
    ASSERT_EQ(256u, spectrum.size());
    EXPECT_NEAR(1.0f, spectrum[8], 1e-6);
    EXPECT_NEAR(1.0f, spectrum[248], 1e-6);
    float others = 0.0f;
    for (size_t k = 0; k < 256; ++k)
        if (k != 8 && k != 248)
            others = std::max(others, spectrum[k]);
    EXPECT_LT(others, 1e-5f);
    ASSERT_EQ(1, r.Events());
    EXPECT_NE(GetCurrentThreadId(), r.consumer->m_threads[0]);
    EXPECT_FALSE(r.component->m_worker.Busy());
}

TEST(GraphFFT, AConstantGraphHasOnlyBinZero)
{
    WorkerRig<CInstGraphFFT> r(std::vector<float>(64, -0.75f));
    std::vector<float> expected(64, 0.0f);
    expected[0] = 1.0f;
    const std::vector<float> spectrum = r.Run();
    ASSERT_EQ(64u, spectrum.size());
    for (size_t k = 0; k < 64; ++k)
        EXPECT_NEAR(expected[k], spectrum[k], 1e-6) << k;
}

TEST(GraphFFT, A300PointGraphUsesItsFirst256Points)
{
    std::vector<float> points = Sine(300, 11);
    for (size_t i = 256; i < 300; ++i)
        points[i] = 50.0f;
    WorkerRig<CInstGraphFFT> r(points);
    std::vector<float> expected(points.begin(), points.begin() + 256);
    MagnitudeSpectrum(256, expected.data());
    EXPECT_EQ(expected, r.Run());
}

TEST(GraphFFT, AGraphWithoutPointsGivesNoSpectrum)
{
    WorkerRig<CInstGraphFFT> r(std::vector<float>{});
    EXPECT_TRUE(r.Run().empty());
    EXPECT_FALSE(GraphOf(r.component));
    EXPECT_EQ(0, r.Events());
}

TEST(GraphFFT, TheSpectrumTakesTheLargestPowerOfTwoUpTo4096Points)
{
    const struct {
        UINT count;
        UINT points;
    } rows[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 2}, {255, 128}, {256, 256}, {1000, 512}, {4096, 4096}, {5000, 4096},
        {UINT_MAX, 4096},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.points, CInstGraphFFT::PointsFor(row.count)) << row.count;
}

TEST(GraphNorm, RescalesToTheRangeZeroToOne)
{
    const float nan = std::nanf("");
    const struct {
        std::vector<float> points;
        std::vector<float> normalised;
    } rows[] = {
        {{-2.0f, 0.0f, 2.0f}, {0.0f, 0.5f, 1.0f}},
        {{3.0f, 1.0f, 2.0f, 5.0f}, {0.5f, 0.0f, 0.25f, 1.0f}},
        {{nan, 1.0f, 3.0f}, {nan, 0.0f, 1.0f}},
        // The bounds start at -10000 and 10000: points all above 10000 keep min 10000.
        {{20000.0f, 30000.0f}, {0.5f, 1.0f}},
        {{5.0f, 5.0f}, {nan, nan}},
        {{}, {}},
    };
    for (const auto& row : rows) {
        WorkerRig<CInstGraphNorm> r(row.points);
        const std::vector<float> normalised = r.Run();
        ASSERT_EQ(row.normalised.size(), normalised.size());
        for (size_t i = 0; i < normalised.size(); ++i) {
            if (std::isnan(row.normalised[i]))
                EXPECT_TRUE(std::isnan(normalised[i])) << i;
            else
                EXPECT_FLOAT_EQ(row.normalised[i], normalised[i]) << i;
        }
        EXPECT_EQ(1, r.Events());
    }
}

template <typename T>
class GraphWorkers : public testing::Test {};
using WorkerTypes = testing::Types<CInstGraphFFT, CInstGraphNorm>;
TYPED_TEST_SUITE(GraphWorkers, WorkerTypes);

TYPED_TEST(GraphWorkers, WithoutAnInputGraphTheWorkerEndsWithoutResultOrEvent)
{
    WorkerRig<TypeParam> r({1.0f, 2.0f});
    r.source->Clear();
    EXPECT_TRUE(r.Run().empty());
    EXPECT_FALSE(GraphOf(r.component));
    EXPECT_EQ(0, r.Events());
    EXPECT_EQ(1, r.source->m_asks);
}

TYPED_TEST(GraphWorkers, AnEventWhileTheWorkerRunsIsIgnored)
{
    WorkerRig<TypeParam> r({1.0f, 2.0f, 4.0f, 8.0f});
    r.source->CloseGate();
    r.component->TriggerId(nullptr, 1, 0);
    r.source->WaitForAsk();
    EXPECT_TRUE(r.component->m_worker.Busy());
    for (int i = 0; i < 5; ++i)
        r.component->TriggerId(nullptr, 2, 0);
    r.source->OpenGate();
    r.component->m_worker.Wait();
    EXPECT_EQ(1, r.source->m_asks);
    EXPECT_EQ(1, r.Events());
    // Idle again: the next event starts the next worker.
    r.Run();
    EXPECT_EQ(2, r.source->m_asks);
    EXPECT_EQ(2, r.Events());
}

TYPED_TEST(GraphWorkers, DestroyedWhileItsWorkerWaitsItStopsItAndFiresNothing)
{
    const int before = LiveGraphCount;
    {
        WorkerRig<TypeParam> r(std::vector<float>(16, 1.0f));
        for (int round = 0; round < 20; ++round) {
            TypeParam* component = round == 0 ? r.component : r.AddComponent();
            r.source->CloseGate();
            component->TriggerId(nullptr, 1, 0);
            r.source->WaitForAsk();
            std::thread deleter([&] { r.Delete(component); });
            // The deletion has asked the worker to stop and waits for the engine lock, which
            // the worker holds while it asks: let the ask go on.
            while (!component->m_worker.StopRequested())
                Sleep(0);
            r.source->OpenGate();
            deleter.join();
            EXPECT_EQ(0, r.Events()) << round;
        }
    }
    EXPECT_EQ(before, LiveGraphCount);
}

TYPED_TEST(GraphWorkers, DestroyedWhileItsWorkerRunsNothingOfItIsUsedAfterwards)
{
    // Work of every length meets the deletion at every step: before the input is asked,
    // during the computation, while the graph is replaced and while the output fires.
    const int before = LiveGraphCount;
    {
        WorkerRig<TypeParam> r(Sine(4096, 3));
        r.Delete(r.component);
        for (int round = 0; round < 300; ++round) {
            r.source->SetPoints(Sine(1 + round * 13 % 4096, 3));
            TypeParam* component = r.AddComponent();
            const int asksBefore = r.source->m_asks;
            const int eventsBefore = r.Events();
            component->TriggerId(nullptr, 1, 0);
            for (int spin = 0; spin < round % 7; ++spin)
                Sleep(0);
            r.Delete(component);
            // Let go: the worker asked at most once and fired at most once, and does no more.
            const int asks = r.source->m_asks - asksBefore;
            const int events = r.Events() - eventsBefore;
            EXPECT_LE(asks, 1) << round;
            EXPECT_LE(events, asks) << round;
        }
    }
    EXPECT_EQ(before, LiveGraphCount);
}
