// Storms of a host parameter whose events reach three DrawGraphs on the front panel, directly
// and through seven graph workers and a section of 2,097,152 points, and a DrawText and a
// DrawEdit, while the editor paints and the host's audio thread plays in real time: from a
// host automation thread every 1-3 ms, from the user-interface thread under the host's own
// lock around its audio callback, and from the audio thread between blocks under that lock.
// Each storm runs in a child process under a CPU load it starts, with a watchdog: it finishes
// (no hang, no deadlock); no call made with the engine lock held starts a thread, joins one,
// sleeps or sends to another thread's window (waits for other objects are printed); and at
// the end the panel shows the graphs and the text of the last start asked for, redrawn on
// request alone.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "engine/Inst.h"
#include "engine/Synth.h"
#include "frontpanel/VstWnd.h"
#include "tests/graphwait/GraphHost.h"
#include "tests/graphwait/LockedCalls.h"
#include "tests/graphwait/PanelGraphs.h"
#include "tests/support/BusyLoops.h"
#include "tests/support/GraphPanelSchematic.h"
#include "tests/support/HostWindows.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr const char* kChildVariable = "RAVELBOX_PARAMETER_STORM_CHILD";
constexpr unsigned kChildMs = 150000;
// Far beyond what a storm takes on a busy machine (tens of seconds): only a hang reaches it.
constexpr DWORD kWatchdogMs = 130000;
constexpr double kStormMs = 6000.0;
constexpr double kPaintEveryMs = 12.0;
constexpr double kIdleEveryMs = 50.0;
constexpr int kLastStart = 16;  // no start of the storm's
// No event at the chains' ends for this long: no worker runs (a job takes a few tens of ms).
constexpr double kQuietMs = 1500.0;
constexpr double kSettleMs = 30000.0;

enum class Setter { AutomationThread, UiThreadUnderTheHostLock, AudioThreadBetweenBlocks };

struct StormCase {
    const char* name;
    Setter setter;
    int frames;
};

// The storm's starts: 1 to 12 in a scrambled order.
int StartAt(int i) { return 1 + int((unsigned(i) * 2654435761u >> 9) % 12u); }

BOOL CALLBACK AddEditText(HWND child, LPARAM list)
{
    char kind[16] = {};
    GetClassNameA(child, kind, sizeof kind);
    if (_stricmp(kind, "Edit") == 0) {
        char text[64] = {};
        GetWindowTextA(child, text, sizeof text);
        reinterpret_cast<std::vector<std::string>*>(list)->push_back(text);
    }
    return TRUE;
}

// The texts of the editor window's edit controls.
std::vector<std::string> EditTexts(HWND window)
{
    std::vector<std::string> texts;
    EnumChildWindows(window, &AddEditText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Takes the window's messages for ms: what the panel asked to redraw is drawn.
void TakeMessages(double ms)
{
    const double until = NowMs() + ms;
    while (NowMs() < until) {
        PumpMessages();
        Sleep(5);
    }
}

// The graph panel's instance with its editor open, and event counters at the ends of the
// worker chain and of the long chain.
struct OpenPanel {
    OpenPanel() : fixture(BuildGraphPanel()), host(fixture.archive)
    {
        if (!host.Effect())
            return;
        wnd = host.OpenEditor();
        chainEnd = AddEventCounter(host.Synth(), "graphInput");
        LinkLive(host.Root(fixture.chainEnd), 0, chainEnd, 0);
        longEnd = AddEventCounter(host.Synth(), "graphInput");
        LinkLive(host.Root(fixture.longEnd), 0, longEnd, 0);
    }
    GraphPanel fixture;
    GraphHost host;
    CVstWnd* wnd = nullptr;
    CEventCounter* chainEnd = nullptr;
    CEventCounter* longEnd = nullptr;
};

// The three graphs of the start, each along its whole curve, and the parameter's text in
// the DrawEdit's control.
void ExpectTheStartShown(OpenPanel& p, int start)
{
    const HWND window = p.wnd->m_hWnd;
    struct Shown {
        const char* graph;
        PanelArea area;
        unsigned pen;
        Points points;
    };
    const Shown graphs[] = {
        {"direct section", kDirectGraphArea, kDirectGraphPen, DirectGraph(start)},
        {"worker chain", kChainGraphArea, kChainGraphPen, ChainGraph(start)},
        {"long section", kLongGraphArea, kLongGraphPen, LongGraph(start)},
    };
    for (const Shown& g : graphs)
        EXPECT_EQ(std::vector<std::string>(), PointsNotShown(window, g.area, g.pen, g.points))
            << "points of the " << g.graph << "'s graph for the start " << start << " that the panel does not show";
    const CString text = p.host.Root(p.fixture.text)->GetString(0);
    EXPECT_EQ(std::vector<std::string>{std::string(text.GetString())}, EditTexts(window));
}

class ParameterStorm : public testing::TestWithParam<StormCase> {};

}  // namespace

TEST_P(ParameterStorm, FinishesWaitsForNoThreadUnderTheEngineLockAndLeavesTheLastGraphsDrawn)
{
    if (!InTheChildRun(kChildVariable, kChildMs))
        return;
    const StormCase& c = GetParam();
    Watchdog watchdog(kWatchdogMs, c.name);
    MessageRecorder messages;
    OpenPanel p;
    AEffect* effect = p.host.Effect();
    ASSERT_NE(nullptr, effect);
    CVstWnd* wnd = p.wnd;
    ASSERT_NE(nullptr, wnd);

    CRITICAL_SECTION hostLock;
    InitializeCriticalSection(&hostLock);
    const bool underTheHostLock = c.setter != Setter::AutomationThread;
    std::atomic<bool> storming{true};
    std::atomic<int> sets{0};
    auto set = [&](int i) {
        effect->setParameter(effect, 0, GraphPanelParameter(StartAt(i)));
        ++sets;
    };
    {
        LockedCallWatch watch;
        ASSERT_TRUE(watch.Installed());
        BusyLoops load;
        // Between blocks the audio thread sets the parameter every block (1.5 ms at 64 frames).
        PacedAudio audio(effect, c.frames, underTheHostLock ? &hostLock : nullptr,
                         c.setter == Setter::AudioThreadBetweenBlocks ? std::function<void(int)>([&](int block) {
                             if (storming)
                                 set(block);
                         })
                                                                      : nullptr);
        std::thread automation;
        if (c.setter == Setter::AutomationThread)
            automation = std::thread([&] {
                for (int i = 0; storming; ++i) {
                    set(i);
                    Sleep(DWORD(1 + i % 3));
                }
            });
        const double start = NowMs();
        double nextPaint = start, nextIdle = start, nextSet = start;
        for (int i = 0; NowMs() - start < kStormMs; ++i) {
            const double now = NowMs();
            if (now >= nextPaint) {
                wnd->Invalidate(FALSE);
                wnd->UpdateWindow();
                nextPaint = now + kPaintEveryMs;
            }
            if (now >= nextIdle) {
                if (underTheHostLock)
                    EnterCriticalSection(&hostLock);
                effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
                if (underTheHostLock)
                    LeaveCriticalSection(&hostLock);
                nextIdle = now + kIdleEveryMs;
            }
            if (c.setter == Setter::UiThreadUnderTheHostLock && now >= nextSet) {
                EnterCriticalSection(&hostLock);
                set(i);
                LeaveCriticalSection(&hostLock);
                nextSet = now + 1 + i % 3;
            }
            PumpMessages();
            Sleep(0);
        }
        storming = false;
        if (automation.joinable())
            automation.join();
        // The storm ran, however slow the machine.
        EXPECT_GT(sets.load(), 10);
        EXPECT_GT(audio.Blocks(), 10);
        std::printf("%s: %d parameter changes, %d blocks of %d frames, longest %.1f ms (period %.2f ms)\n", c.name,
                    sets.load(), audio.Blocks(), c.frames, audio.LongestBlockMs(), audio.PeriodMs());

        // The last start, asked for once the workers are done.
        ASSERT_TRUE(p.chainEnd->WaitQuiet(kQuietMs, kSettleMs) && p.longEnd->WaitQuiet(kQuietMs, kSettleMs))
            << "the workers did not come to rest";
        const int chainBefore = p.chainEnd->events.load(), longBefore = p.longEnd->events.load();
        EnterCriticalSection(&hostLock);
        effect->setParameter(effect, 0, GraphPanelParameter(kLastStart));
        LeaveCriticalSection(&hostLock);
        EXPECT_TRUE(p.chainEnd->WaitEvents(chainBefore + 1, kSettleMs));
        EXPECT_TRUE(p.longEnd->WaitEvents(longBefore + 1, kSettleMs));
        TakeMessages(300.0);
        audio.Stop();
        for (const std::string& wait : watch.ObjectWaits())
            std::printf("  with the engine lock held: %s\n", wait.c_str());
        const std::vector<std::string> found = watch.Found();
        EXPECT_TRUE(found.empty()) << "calls that wait for another thread, made with the engine lock held:\n"
                                   << ::testing::PrintToString(found);
    }
    DeleteCriticalSection(&hostLock);

    // Drawn on request alone: no paint of the whole window since the storm.
    TakeMessages(500.0);
    ExpectTheStartShown(p, kLastStart);
    p.host.Close();
}

const StormCase kStormCases[] = {
    {"FromAnAutomationThread", Setter::AutomationThread, 256},
    {"FromTheUiThreadUnderTheHostsLock", Setter::UiThreadUnderTheHostLock, 1024},
    {"FromTheAudioThreadBetweenBlocks", Setter::AudioThreadBetweenBlocks, 64},
};

INSTANTIATE_TEST_SUITE_P(Hosts, ParameterStorm, testing::ValuesIn(kStormCases),
                         [](const testing::TestParamInfo<StormCase>& info) { return std::string(info.param.name); });

// Without a storm: one change, and the panel shows its graphs once the window has taken the
// redraws that the change asked for.
TEST(GraphPanelShown, OneChangeIsDrawnOnRequest)
{
    MessageRecorder messages;
    OpenPanel p;
    AEffect* effect = p.host.Effect();
    ASSERT_NE(nullptr, effect);
    ASSERT_NE(nullptr, p.wnd);
    effect->setParameter(effect, 0, GraphPanelParameter(kLastStart));
    ASSERT_TRUE(p.chainEnd->WaitEvents(1, kSettleMs));
    ASSERT_TRUE(p.longEnd->WaitEvents(1, kSettleMs));
    TakeMessages(500.0);
    ExpectTheStartShown(p, kLastStart);
    p.host.Close();
}
