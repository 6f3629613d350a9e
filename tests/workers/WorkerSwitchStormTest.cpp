// A host thread sets two parameters every 1 to 3 ms: "Pw", whose change starts four
// normalisation workers, and "Index", which the first worker's output latches into the State,
// so that snapshots re-wire the root level from a worker thread while the other workers pull
// their graphs through its links. Meanwhile the editor's thread paints the schematic every
// 12 ms, hovers over its components and connectors and reads the parameter texts. Freed
// memory is filled, so a read of it shows; the storm runs in a child process under a CPU load
// of this program's own, so a crash fails the case. Afterwards the last snapshot asked for is
// the one applied.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "frontpanel/VstWnd.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/frontpanel/edits/FreedMemory.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"
#include "tests/workers/WorkerSchematics.h"

namespace {

constexpr const char* kChildVariable = "RAVELBOX_WORKER_STORM_CHILD";
constexpr unsigned kChildWaitMs = 88000;
constexpr double kStormMs = 9000.0;
constexpr double kPaintEveryMs = 12.0;
constexpr double kSettleMs = 5000.0;
constexpr int kRuns = 4;

// A scrambled walk over the snapshots.
int SnapshotAt(int i) { return int((unsigned(i) * 2654435761u >> 7) % unsigned(kStormSnapshots)); }

void Paint(CVstWnd* wnd)
{
    wnd->Invalidate(FALSE);
    wnd->UpdateWindow();
}

void RunStorm(int run)
{
    FreedMemoryWatch watch;
    MessageRecorder messages;
    const SwitchingChain fixture = BuildSwitchingChain();
    std::unique_ptr<EntryInstance> instance;
    {
        ScopedSchematicFile file(fixture.archive);
        instance = std::make_unique<EntryInstance>();
    }
    AEffect* effect = instance->Effect();
    ASSERT_NE(nullptr, effect);
    ASSERT_EQ(2, effect->numParams);
    CSynth* synth = instance->Synth();
    EditorFrame frame(600, 450);
    ASSERT_EQ(1, effect->dispatcher(effect, effEditOpen, 0, 0, frame.m_hWnd, 0.0f));
    CVstWnd* wnd = EditorWindowOf(synth);
    ASSERT_NE(nullptr, wnd);
    Paint(wnd);
    PumpMessages();
    const std::vector<POINT> points = HoverPoints(synth);
    ASSERT_GT(points.size(), 30u);

    std::atomic<bool> storming{true};
    std::atomic<int> sets{0};
    std::atomic<int> lastIndex{0};
    std::thread host([&] {
        for (int i = 0; storming; ++i) {
            const int k = SnapshotAt(i + 11 * run);
            effect->setParameter(effect, 1, IndexParameter(k));
            lastIndex = k;
            effect->setParameter(effect, 0, SizeParameter(i));
            ++sets;
            Sleep(DWORD(1 + i % 3));
        }
    });
    const double start = NowMs();
    double painted = start;
    size_t p = 0;
    char text[64];
    while (NowMs() - start < kStormMs) {
        if (NowMs() - painted >= kPaintEveryMs) {
            Paint(wnd);
            painted = NowMs();
        }
        const POINT at = points[p++ % points.size()];
        MouseMove(wnd, at.x, at.y);
        if (p % 8 == 0)
            for (VstInt32 param = 0; param < 2; ++param)
                effect->dispatcher(effect, effGetParamDisplay, param, 0, text, 0.0f);
        PumpMessages();
        // A person's pointer moves every few milliseconds, not as fast as a thread can.
        Sleep(2);
    }
    storming = false;
    host.join();
    std::printf("run %d: the host thread set the parameters %d times; %ld threads started so far\n", run, sets.load(),
                ThreadsStarted());
    EXPECT_GT(sets.load(), 200) << "the host thread set too few parameters to matter";

    // The last snapshot asked for: a new size starts the workers, whose first output latches
    // it, until it stands (a Norm still busy ignores a start).
    const int last = (lastIndex + 1) % kStormSnapshots;
    effect->setParameter(effect, 1, IndexParameter(last));
    const double asked = NowMs();
    for (int i = 0; NowMs() - asked < kSettleMs; ++i) {
        if (i % 10 == 0)
            effect->setParameter(effect, 0, SizeParameter(i / 10 + 3));
        Paint(wnd);
        PumpMessages();
        Sleep(10);
        if (RootLinkTexts(synth) == fixture.links[last])
            break;
    }
    Sleep(100);
    Paint(wnd);
    PumpMessages();
    EXPECT_EQ(fixture.links[last], RootLinkTexts(synth)) << "snapshot " << last << " is not the one applied";
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    PumpMessages();
}

}  // namespace

TEST(WorkerSwitchStorm, SnapshotsSwitchedFromAWorkerWhileOtherWorkersPullAndTheEditorPaintsAndHovers)
{
    std::unique_ptr<CpuLoad> load;
    if (GetEnvironmentVariableA(kChildVariable, nullptr, 0) == 0)
        load = std::make_unique<CpuLoad>();
    if (!InTheChildRun(kChildVariable, kChildWaitMs))
        return;
    Watchdog watchdog(85000, "the switch storm beside the workers");
    // The workers this program's plug-in code starts are counted, to see that they ran.
    EXPECT_TRUE(CountThreadsOf(GetModuleHandleA(nullptr)));
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        RunStorm(run);
    }
}
