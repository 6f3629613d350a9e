// What a host parameter's event does with the engine lock held, through the plug-in's entry,
// on the schematic whose parameter "Pw" starts a chain of graph components that ends on the
// front panel (tests/support/WorkerPanelSchematics.h): it waits for no paint (a redraw, the
// DrawText's and the DrawEdit's new text are queued while the editor's thread paints), makes
// or wakes no worker thread before the lock is let go and keeps one thread per worker however
// many jobs it starts, and cuts the long section by reference. Storms of parameter changes,
// with the editor painting and a host that holds a lock of its own around each block and
// sets the parameter from its user-interface thread under it, end with no hang and with the
// window showing what a full paint shows: every graph asked for has been drawn.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "components/GraphBuffer.h"
#include "components/GraphWorker.h"
#include "components/InstGraphFFT.h"
#include "components/InstGraphNorm.h"
#include "engine/GuiLock.h"
#include "engine/InstModule.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "frontpanel/VstWnd.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/WorkerPanelSchematics.h"
#include "tests/support/GraphWorkerSchematics.h"
#include "tests/support/SnapshotSchematic.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"
#include "tests/workers/WorkerSchematics.h"

namespace {

constexpr const char* kChildVariable = "RAVELBOX_ENGINE_LOCK_WAITS_CHILD";
constexpr unsigned kChildWaitMs = 110000;
constexpr DWORD kWatchdogMs = 100000;
constexpr double kStormMs = 4000.0;
constexpr int kBlock = 256;

// An instance of the schematic through the entry, with its editor open on screen when it has
// a panel.
class PanelInstance {
public:
    explicit PanelInstance(const WorkerPanelOptions& options) : m_panel(BuildWorkerPanel(options))
    {
        {
            ScopedSchematicFile file(m_panel.archive);
            m_instance = std::make_unique<EntryInstance>();
        }
        m_effect = m_instance->Effect();
        if (!m_effect || !options.panel)
            return;
        m_frame = std::make_unique<EditorFrame>(700, 450);
        m_effect->dispatcher(m_effect, effEditOpen, 0, 0, m_frame->m_hWnd, 0.0f);
        m_wnd = EditorWindowOf(Synth());
        if (m_wnd) {
            m_wnd->UpdateWindow();
            PumpMessages();
        }
    }
    ~PanelInstance()
    {
        if (m_effect && m_wnd)
            m_effect->dispatcher(m_effect, effEditClose, 0, 0, nullptr, 0.0f);
        m_instance.reset();
        m_frame.reset();
        PumpMessages();
    }
    AEffect* Effect() { return m_effect; }
    CSynth* Synth() { return m_instance->Synth(); }
    CVstWnd* Wnd() { return m_wnd; }
    const WorkerPanel& Panel() const { return m_panel; }
    CInst* Inst(BYTE id) { return RootInst(Synth(), id); }
    void Set(int i) { m_effect->setParameter(m_effect, kWorkerPanelParameter, WorkerPanelParameter(i)); }

    // Every worker of the level idle; false after the time.
    bool WorkersIdle(double ms)
    {
        const double until = NowMs() + ms;
        while (NowMs() < until) {
            bool busy = false;
            CSchematic* level = Synth()->m_pRoot->GetSchematic();
            for (int i = 0; i < level->m_insts.GetSize(); ++i) {
                CInst* inst = level->m_insts.GetAt(i);
                if (auto* fft = dynamic_cast<CInstGraphFFT*>(inst))
                    busy = busy || fft->m_worker.Busy();
                if (auto* norm = dynamic_cast<CInstGraphNorm*>(inst))
                    busy = busy || norm->m_worker.Busy();
            }
            if (!busy)
                return true;
            Sleep(1);
        }
        return false;
    }
    // What the window shows once the redraws asked for have been drawn, and what it shows
    // after a full paint.
    std::vector<DWORD> Shown()
    {
        for (int i = 0; i < 5; ++i) {
            PumpMessages();
            Sleep(20);
        }
        return ClientPixels(m_wnd->m_hWnd);
    }
    std::vector<DWORD> FullyPainted()
    {
        m_wnd->Invalidate(FALSE);
        m_wnd->UpdateWindow();
        return Shown();
    }

private:
    WorkerPanel m_panel;
    std::unique_ptr<EntryInstance> m_instance;
    AEffect* m_effect = nullptr;
    std::unique_ptr<EditorFrame> m_frame;
    CVstWnd* m_wnd = nullptr;
};

WorkerPanelOptions Everything()
{
    WorkerPanelOptions options;
    options.bigSection = true;
    options.textAndEdit = true;
    return options;
}

// The pixels that differ between two pictures of the panel, within the areas of its graphs
// and its DrawText (the edit control, whose caret may blink, is left out). The window is
// kWorkerPanelWidth grid units wide.
int Differing(const WorkerPanel& panel, const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    const int width = kWorkerPanelWidth * kWorkerPanelZoom;
    if (a.size() != b.size() || a.size() < size_t(width))
        return -1;
    const int stride = int(a.size()) / (kWorkerPanelHeight * kWorkerPanelZoom);
    int n = 0;
    for (const float* area : {panel.firstArea, panel.secondArea, panel.textArea}) {
        const int x0 = int(area[0]) * kWorkerPanelZoom, y0 = int(area[1]) * kWorkerPanelZoom;
        const int x1 = int(area[0] + area[2]) * kWorkerPanelZoom, y1 = int(area[1] + area[3]) * kWorkerPanelZoom;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t i = size_t(y) * size_t(stride) + size_t(x);
                if (i < a.size() && (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF)) {
                    if (n < 8)
                        std::printf("pixel (%d, %d): shown %06lx, painted %06lx\n", x, y, a[i] & 0xFFFFFF,
                                    b[i] & 0xFFFFFF);
                    ++n;
                }
            }
    }
    return n;
}

bool StartChild()
{
    const bool inChild = InTheChildRun(kChildVariable, kChildWaitMs);
    if (inChild)
        EXPECT_TRUE(CountThreadsOf(GetModuleHandleA(nullptr)));
    return inChild;
}

// A host's audio thread: blocks back to back with a short pause, each inside the host's own
// lock when it has one.
class HostAudio {
public:
    HostAudio(AEffect* effect, std::mutex* hostLock) : m_effect(effect), m_hostLock(hostLock)
    {
        m_thread = std::thread([this] {
            std::vector<float> left(kBlock), right(kBlock);
            float* outputs[2] = {left.data(), right.data()};
            while (m_running) {
                if (m_hostLock) {
                    std::lock_guard<std::mutex> hold(*m_hostLock);
                    m_effect->processReplacing(m_effect, nullptr, outputs, kBlock);
                } else {
                    m_effect->processReplacing(m_effect, nullptr, outputs, kBlock);
                }
                ++m_blocks;
                Sleep(1);
            }
        });
    }
    ~HostAudio() { Stop(); }
    int Stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        return m_blocks;
    }

private:
    AEffect* m_effect;
    std::mutex* m_hostLock;
    std::atomic<bool> m_running{true};
    std::atomic<int> m_blocks{0};
    std::thread m_thread;
};

}  // namespace

// The window's thread is in the middle of a paint (it holds the GUI lock) while the host sets
// the parameter on another thread: the event, which asks the two graphs, the DrawText and the
// DrawEdit to be drawn again, returns without waiting for the paint, and the panel shows the
// new graphs once the window's thread takes its messages.
TEST(EngineLockWaits, AParameterSetWhileThePanelPaintsWaitsForNoPaint)
{
    MessageRecorder messages;
    WorkerPanelOptions options;
    options.workers = false;
    options.textAndEdit = true;
    PanelInstance p(options);
    ASSERT_NE(nullptr, p.Effect());
    ASSERT_NE(nullptr, p.Wnd());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ThroughWhileTheGuiLockIsHeld([&] { p.Set(i); }, [] {})) << "set " << i << " waited for the paint";
    const std::vector<DWORD> shown = p.Shown();
    EXPECT_EQ(0, Differing(p.Panel(), shown, p.FullyPainted()));
}

// However many jobs the storm of parameter changes starts, each worker component keeps one
// thread; a start with the engine lock held makes no thread until the lock is let go.
TEST(EngineLockWaits, WorkersKeepOneThreadEachAndNoneIsMadeWithTheEngineLockHeld)
{
    if (!StartChild())
        return;
    MessageRecorder messages;
    WorkerPanelOptions options;
    options.panel = false;
    PanelInstance p(options);
    ASSERT_NE(nullptr, p.Effect());
    const long threadsBefore = ThreadsStarted();
    {
        CSingleLock lock(&EngineMutex, true);
        p.Set(0);
        EXPECT_EQ(threadsBefore, ThreadsStarted()) << "a thread made with the engine lock held";
    }
    ASSERT_TRUE(p.WorkersIdle(20000.0));
    EXPECT_LT(threadsBefore, ThreadsStarted()) << "the start made its thread once the lock was let go";
    const long jobsBefore = GraphJobsRun.load();
    for (int i = 1; i < 200; ++i) {
        p.Set(i);
        if (i % 4 == 0)
            Sleep(1);
    }
    ASSERT_TRUE(p.WorkersIdle(20000.0));
    const long threads = ThreadsStarted() - threadsBefore;
    const long jobs = GraphJobsRun.load() - jobsBefore;
    std::printf("%ld threads for %ld jobs\n", threads, jobs);
    EXPECT_GT(jobs, 20) << "too few jobs ran";
    EXPECT_LE(threads, 7) << "more threads than the chain's seven worker components";
}

// The section of 2^21 points that follows the parameter keeps its input's points where they
// are, whatever its start.
TEST(EngineLockWaits, TheLongSectionKeepsItsInputsPointsByReference)
{
    MessageRecorder messages;
    WorkerPanelOptions options;
    options.workers = false;
    options.panel = false;
    options.bigSection = true;
    PanelInstance p(options);
    ASSERT_NE(nullptr, p.Effect());
    CInst* big = p.Inst(p.Panel().big);
    CInst* a = p.Inst(p.Panel().sectionA);
    ASSERT_TRUE(big && a);
    for (int i : {0, 7, 20}) {
        p.Set(i);
        const GraphRef section = AskGraph(big->GetInput(0));
        const GraphRef cut = GraphRef::FromWord(big->GetNPointsLeft(0, 0));
        const GraphRef sameStart = GraphRef::FromWord(a->GetNPointsLeft(0, 0));
        ASSERT_TRUE(section && cut && sameStart);
        EXPECT_EQ(UINT(kBigSectionPoints), cut->count);
        // Both sections start where the parameter says, in the sine's own points.
        EXPECT_EQ(sameStart->data, cut->data) << "start " << i;
        EXPECT_EQ(section->data + (1 + i % 39), cut->data) << "start " << i;
    }
}

// A storm: the host sets the parameter every 1 to 3 ms while its audio thread renders, the
// workers run and the editor paints, under a CPU load. It ends, and the window then shows
// what a full paint shows: the last graphs that the chain made.
TEST(EngineLockWaits, AStormOfParameterChangesEndsWithEveryGraphAskedForDrawn)
{
    if (!StartChild())
        return;
    MessageRecorder messages;
    CpuLoad load;
    Watchdog watchdog(kWatchdogMs, "the parameter storm with the editor painting");
    PanelInstance p(Everything());
    ASSERT_NE(nullptr, p.Wnd());
    std::atomic<bool> storming{true};
    std::atomic<int> sets{0};
    HostAudio audio(p.Effect(), nullptr);
    std::thread host([&] {
        const double until = NowMs() + kStormMs;
        for (int i = 0; NowMs() < until; ++i) {
            p.Set(i);
            ++sets;
            Sleep(DWORD(1 + i % 3));
        }
        storming = false;
    });
    double nextPaint = NowMs();
    while (storming) {
        if (NowMs() >= nextPaint) {
            p.Wnd()->Invalidate(FALSE);
            p.Wnd()->UpdateWindow();
            nextPaint = NowMs() + 20.0;
        }
        PumpMessages();
        Sleep(1);
    }
    host.join();
    EXPECT_GT(audio.Stop(), 50);
    EXPECT_GT(sets.load(), 200);
    ASSERT_TRUE(p.WorkersIdle(20000.0));
    const std::vector<DWORD> shown = p.Shown();
    EXPECT_EQ(0, Differing(p.Panel(), shown, p.FullyPainted())) << "a graph asked for was not drawn";
}

// A host that holds a lock of its own around each block and takes it in its user-interface
// thread to set the parameter: that thread is the editor's, which paints between the sets,
// and the workers fire into the panel meanwhile. Nothing deadlocks, and the window ends
// showing the last graphs.
TEST(EngineLockWaits, AHostsLockAroundItsBlocksAndSetsFromItsUserInterfaceThreadUnderItNeverDeadlock)
{
    if (!StartChild())
        return;
    MessageRecorder messages;
    CpuLoad load;
    Watchdog watchdog(kWatchdogMs, "the host's lock around its blocks and its parameter sets");
    PanelInstance p(Everything());
    ASSERT_NE(nullptr, p.Wnd());
    std::mutex hostLock;
    HostAudio audio(p.Effect(), &hostLock);
    const long jobsBefore = GraphJobsRun.load();
    const double until = NowMs() + kStormMs;
    int sets = 0;
    double nextPump = NowMs();
    for (int i = 0; NowMs() < until; ++i) {
        {
            std::lock_guard<std::mutex> hold(hostLock);
            p.Set(i);
            ++sets;
        }
        // The host's timer: idle under its lock, then the window's messages, the paints of
        // what the sets asked for among them.
        if (NowMs() >= nextPump) {
            {
                std::lock_guard<std::mutex> hold(hostLock);
                p.Effect()->dispatcher(p.Effect(), effEditIdle, 0, 0, nullptr, 0.0f);
            }
            PumpMessages();
            nextPump = NowMs() + 50.0;
        }
        Sleep(DWORD(1 + i % 3));
    }
    EXPECT_GT(audio.Stop(), 50);
    // Each pump paints the 4,096-point graph, a large part of a second under the load.
    EXPECT_GT(sets, 3);
    EXPECT_GT(GraphJobsRun.load(), jobsBefore) << "no worker ran";
    ASSERT_TRUE(p.WorkersIdle(20000.0));
    const std::vector<DWORD> shown = p.Shown();
    EXPECT_EQ(0, Differing(p.Panel(), shown, p.FullyPainted())) << "a graph asked for was not drawn";
}

// A State switch that a worker's output selects while the editor walks the network (a paint
// is under way) does not wait for the walk: the worker's job ends, the switch is kept, and it
// is applied when the walk ends.
TEST(EngineLockWaits, ASwitchFiredFromAWorkerDuringAnEditorWalkWaitsForNoWalk)
{
    MessageRecorder messages;
    const FanSchematic fixture = BuildFanSchematic(false);
    std::unique_ptr<EntryInstance> instance;
    {
        ScopedSchematicFile file(fixture.archive);
        instance = std::make_unique<EntryInstance>();
    }
    AEffect* effect = instance->Effect();
    ASSERT_NE(nullptr, effect);
    CSynth* synth = instance->Synth();
    const UINT switchesBefore = synth->m_stateSwitches.load();
    const long jobsBefore = GraphJobsRun.load();
    {
        CEditorWalk walk(synth);
        effect->setParameter(effect, kFanIndexParameter, FanIndexParameter(2));
        effect->setParameter(effect, kFanSizeParameter, FanSizeParameter(321));
        const double until = NowMs() + 20000.0;
        while (GraphJobsRun.load() < jobsBefore + kFanNorms && NowMs() < until)
            Sleep(1);
        EXPECT_LE(jobsBefore + kFanNorms, GraphJobsRun.load()) << "the workers waited for the walk";
        EXPECT_EQ(switchesBefore, synth->m_stateSwitches.load()) << "applied under the walk";
    }
    EXPECT_EQ(switchesBefore + 1, synth->m_stateSwitches.load());
    EXPECT_EQ(fixture.links[2], RootLinkTexts(synth));
}
