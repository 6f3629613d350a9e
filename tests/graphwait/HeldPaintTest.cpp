// The audio never waits for a paint. The editor's thread is held inside a paint of the front
// panel (or of the schematic) by a probe element the paint reaches; meanwhile a host thread
// sets the parameter whose event reaches a DrawGraph, a DrawText, a DrawEdit's text or a box
// of the schematic, directly or from a worker's output, or that a worker turns into a State
// switch. The parameter call returns, the event reaches the end of its chain, and the host's
// audio thread (paced in real time) finishes blocks, all while the paint is still held: had
// anything on the way waited for the paint with the engine lock held, none of it could
// happen until the paint was let go.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include "engine/Synth.h"
#include "frontpanel/VstWnd.h"
#include "tests/graphwait/GraphHost.h"
#include "tests/support/GraphPanelSchematic.h"
#include "tests/support/GraphWorkerSchematics.h"
#include "tests/support/HostWindows.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr const char* kChildVariable = "RAVELBOX_HELD_PAINT_CHILD";
constexpr unsigned kChildMs = 90000;
// Far longer than any of it takes unheld on a busy machine; without the fault it is not
// waited for at all.
constexpr DWORD kHeldMs = 6000;
constexpr int kBlocksWhileHeld = 10;
constexpr int kAudioFrames = 256;

enum class Awaited { ParameterCall, ChainEnd, LongEnd, Pause };

struct HeldPaintCase {
    const char* name;
    GraphPanelParts parts;
    Awaited awaited;
};

GraphPanelParts Only(bool direct, bool chain, bool longGraph, bool text, bool edit)
{
    GraphPanelParts parts;
    parts.directGraph = direct;
    parts.chainGraph = chain;
    parts.longGraph = longGraph;
    parts.text = text;
    parts.edit = edit;
    return parts;
}

GraphPanelParts SchematicOnly()
{
    GraphPanelParts parts = Only(true, false, false, false, false);
    parts.panel = false;
    return parts;
}

GraphPanelParts InADialog(GraphPanelParts parts)
{
    parts.inDialog = true;
    return parts;
}

// What happened while the paint was held.
struct WhileHeld {
    bool paintHeld = false;
    bool onTheEditorsThread = false;
    bool parameterReturned = false;
    bool eventArrived = false;
    bool blocksFinished = false;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    char kind[16] = {};
    GetClassNameA(window, kind, sizeof kind);
    if (std::string(kind) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The dialog that the thread shows, or null.
HWND DialogOf(DWORD thread)
{
    HWND found = nullptr;
    EnumThreadWindows(thread, &FindDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Holds the editor's thread in the paint that `paint` starts on it, fires the events from a
// host thread and waits for their ends (`arrived`) and for audio blocks, lets the paint go,
// and then runs `after` (on the checking thread, while the editor's may still be busy).
WhileHeld HoldPaintAndFire(GraphHost& host, CPaintGate* gate, const std::function<void()>& paint,
                           const std::function<void()>& fire, const std::function<bool(double)>& arrived,
                           const std::function<void()>& after = nullptr)
{
    WhileHeld seen;
    PacedAudio audio(host.Effect(), kAudioFrames);
    EXPECT_TRUE(audio.MoreBlocks(kBlocksWhileHeld, kHeldMs)) << "the audio did not run before the paint was held";
    const DWORD editorThread = GetCurrentThreadId();
    gate->hold.Arm(editorThread);
    std::atomic<bool> returned{false};
    std::thread setter;
    std::thread checker([&] {
        seen.paintHeld = gate->hold.WaitHeld(kHeldMs);
        seen.onTheEditorsThread = gate->hold.HeldThread() == editorThread;
        if (seen.paintHeld) {
            setter = std::thread([&] {
                fire();
                returned = true;
            });
            const double until = NowMs() + kHeldMs;
            while (!returned && NowMs() < until)
                Sleep(1);
            seen.parameterReturned = returned;
            auto left = [&] { return std::max(0.0, until - NowMs()); };
            seen.eventArrived = seen.parameterReturned && arrived(left());
            seen.blocksFinished = seen.eventArrived && audio.MoreBlocks(kBlocksWhileHeld, DWORD(left()));
        }
        gate->hold.Release();
        if (after)
            after();
    });
    paint();
    checker.join();
    if (setter.joinable())
        setter.join();
    audio.Stop();
    return seen;
}

void ExpectNothingWaitedForThePaint(const WhileHeld& seen)
{
    ASSERT_TRUE(seen.paintHeld) << "no paint reached the probe";
    EXPECT_TRUE(seen.onTheEditorsThread);
    EXPECT_TRUE(seen.parameterReturned) << "setParameter did not return while the editor's thread was in a paint";
    EXPECT_TRUE(seen.eventArrived) << "the event did not reach the end of its chain while the paint was held";
    EXPECT_TRUE(seen.blocksFinished) << "no " << kBlocksWhileHeld
                                     << " audio blocks finished while the editor's thread was in a paint";
}

class HeldPaint : public testing::TestWithParam<HeldPaintCase> {};

}  // namespace

TEST_P(HeldPaint, TheParameterCallTheEventAndTheAudioGoOnWhileTheEditorIsInAPaint)
{
    if (!InTheChildRun(kChildVariable, kChildMs))
        return;
    const HeldPaintCase& c = GetParam();
    Watchdog watchdog(kChildMs - 10000, c.name);
    MessageRecorder messages;
    const GraphPanel fixture = BuildGraphPanel(c.parts);
    GraphHost host(fixture.archive);
    AEffect* effect = host.Effect();
    ASSERT_NE(nullptr, effect);
    ASSERT_EQ(c.parts.inDialog ? 2 : 1, effect->numParams);
    CSynth* synth = host.Synth();
    ASSERT_EQ(c.parts.panel && !c.parts.inDialog, synth->m_pVstView != nullptr);
    ASSERT_NE(nullptr, host.OpenEditor());
    CPaintGate* gate = AddPaintGate(synth);
    if (c.parts.panel)
        LinkLive(host.Root(fixture.view), 0, gate, 0);
    CEventCounter* end = nullptr;
    if (c.awaited == Awaited::ChainEnd || c.awaited == Awaited::LongEnd) {
        end = AddEventCounter(synth, "graphInput");
        LinkLive(host.Root(c.awaited == Awaited::ChainEnd ? fixture.chainEnd : fixture.longEnd), 0, end, 0);
    }
    // Unheld, the chain runs to its end.
    effect->setParameter(effect, 0, GraphPanelParameter(3));
    if (end)
        ASSERT_TRUE(end->WaitEvents(1, 10000.0)) << "the workers never reached the end of the chain";
    host.Paint();

    // The paint held: of the editor window, or of the custom dialog as it opens, which ends
    // once the paint is let go.
    std::function<void()> paint = [&] { host.Paint(); };
    std::function<void()> after;
    if (c.parts.inDialog) {
        const DWORD editorThread = GetCurrentThreadId();
        paint = [&] {
            effect->setParameter(effect, kOpenDialogParameter, 1.0f);
            PumpMessages();
        };
        after = [editorThread] {
            HWND dialog = DialogOf(editorThread);
            for (double until = NowMs() + 10000.0; !dialog && NowMs() < until; dialog = DialogOf(editorThread))
                Sleep(10);
            if (dialog)
                PostMessageA(dialog, WM_CLOSE, 0, 0);
        };
    }
    const int before = end ? end->events.load() : 0;
    const WhileHeld seen = HoldPaintAndFire(
        host, gate, paint, [&] { effect->setParameter(effect, 0, GraphPanelParameter(20)); },
        [&](double ms) { return !end || end->WaitEvents(before + 1, ms); }, after);
    ExpectNothingWaitedForThePaint(seen);
    host.Paint();
    host.Close();
}

const HeldPaintCase kHeldPaintCases[] = {
    {"DrawGraphOfTheParametersSection", Only(true, false, false, false, false), Awaited::ParameterCall},
    {"DrawGraphAtTheEndOfAWorkerChain", Only(false, true, false, false, false), Awaited::ChainEnd},
    {"DrawGraphBehindALongSectionAndAWorker", Only(false, false, true, false, false), Awaited::LongEnd},
    {"DrawTextOfTheParameter", Only(false, false, false, true, false), Awaited::ParameterCall},
    {"DrawEditTextOfTheParameter", Only(false, false, false, false, true), Awaited::ParameterCall},
    {"BoxOfTheSchematic", SchematicOnly(), Awaited::ParameterCall},
    {"DrawGraphInACustomDialog", InADialog(Only(true, false, false, false, false)), Awaited::ParameterCall},
    {"DrawGraphFromAWorkerInACustomDialog", InADialog(Only(false, true, false, false, false)), Awaited::ChainEnd},
};

INSTANTIATE_TEST_SUITE_P(Paths, HeldPaint, testing::ValuesIn(kHeldPaintCases),
                         [](const testing::TestParamInfo<HeldPaintCase>& info) { return std::string(info.param.name); });

// A worker's output selects a State snapshot while the editor's thread is inside a paint of
// the schematic: the switch does not wait for the paint, and neither does the audio.
TEST(HeldPaintStateSwitch, AWorkersStateSwitchAndTheAudioGoOnWhileTheEditorIsInAPaint)
{
    if (!InTheChildRun(kChildVariable, kChildMs))
        return;
    Watchdog watchdog(kChildMs - 10000, "the State switch while a paint is held");
    MessageRecorder messages;
    const FanSchematic fixture = BuildFanSchematic(true);
    GraphHost host(fixture.archive);
    AEffect* effect = host.Effect();
    ASSERT_NE(nullptr, effect);
    ASSERT_NE(nullptr, host.OpenEditor());
    CSynth* synth = host.Synth();
    CPaintGate* gate = AddPaintGate(synth);
    const unsigned switchesBefore = synth->m_stateSwitches.load();
    const WhileHeld seen = HoldPaintAndFire(
        host, gate, [&] { host.Paint(); },
        [&] {
            for (int i = 0; i < 20; ++i) {
                effect->setParameter(effect, kFanIndexParameter, FanIndexParameter(1 + i % 3));
                effect->setParameter(effect, kFanSizeParameter, FanSizeParameter(100 + 37 * i));
                Sleep(2);
            }
        },
        // The workers' events have no end of their own to wait for: they run for a while.
        [](double ms) {
            Sleep(DWORD(std::min(ms, 500.0)));
            return true;
        });
    ExpectNothingWaitedForThePaint(seen);
    // The switches asked for during the paint are made once it is over.
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    host.Paint();
    EXPECT_GT(synth->m_stateSwitches.load(), switchesBefore) << "the workers switched no snapshot";
    host.Close();
}
