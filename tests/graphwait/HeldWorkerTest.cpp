// The audio never waits for a worker, and an event that finds its worker busy is ignored. A
// gate put into the worker chain holds the first spectrum worker while it pulls its input
// graph, or while its result's event travels on to the next worker; meanwhile the host sets
// the parameter again and again, each change firing the section into the held worker. Every
// parameter call returns and the host's audio thread finishes blocks while the worker is
// held. Let go, the held job ends the chain once: the events that came while it was busy
// started nothing.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include "components/InstGraphFFT.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "tests/graphwait/GraphHost.h"
#include "tests/support/GraphPanelSchematic.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr const char* kChildVariable = "RAVELBOX_HELD_WORKER_CHILD";
constexpr unsigned kChildMs = 90000;
constexpr DWORD kHeldMs = 6000;
constexpr int kBlocksWhileHeld = 10;
constexpr int kEventsWhileBusy = 6;
constexpr double kSettleMs = 20000.0;
// No event at the chain's end for this long: no worker runs (a job takes a few ms).
constexpr double kQuietMs = 1000.0;

enum class Held { WhilePullingItsGraph, WhileItsResultTravelsOn };

struct HeldWorkerCase {
    const char* name;
    Held held;
};

// The component that output 0 of `from` fires into first.
CInst* Next(CInst* from)
{
    CInstOutput* out = from->GetOutput(0);
    return out && out->GetLinkCount() ? out->GetLink(0)->m_pInstInput->m_pOwner : nullptr;
}

class HeldWorker : public testing::TestWithParam<HeldWorkerCase> {};

}  // namespace

TEST_P(HeldWorker, TheEventsWhileBusyStartNothingAndAllGoesOnOnceItIsLetGo)
{
    if (!InTheChildRun(kChildVariable, kChildMs))
        return;
    const HeldWorkerCase& c = GetParam();
    Watchdog watchdog(kChildMs - 10000, c.name);
    MessageRecorder messages;
    GraphPanelParts parts;
    parts.directGraph = parts.longGraph = parts.text = parts.edit = false;
    const GraphPanel fixture = BuildGraphPanel(parts);
    GraphHost host(fixture.archive);
    AEffect* effect = host.Effect();
    ASSERT_NE(nullptr, effect);
    CSynth* synth = host.Synth();
    CInst* section = host.Root(fixture.chainSection);
    ASSERT_NE(nullptr, section);
    // The section's first link goes to the first spectrum component, whose first link goes on
    // to a normalisation.
    CInst* spectrum = Next(section);
    ASSERT_NE(nullptr, dynamic_cast<CInstGraphFFT*>(spectrum));
    CInst* afterIt = Next(spectrum);
    ASSERT_NE(nullptr, afterIt);
    CGraphGate* gate = AddGraphGate(synth);
    if (c.held == Held::WhilePullingItsGraph)
        InsertGate(gate, section, spectrum);
    else
        InsertGate(gate, spectrum, afterIt);
    CEventCounter* end = AddEventCounter(synth, "graphInput");
    LinkLive(host.Root(fixture.chainEnd), 0, end, 0);

    // Unheld, the chain runs to its end.
    effect->setParameter(effect, 0, GraphPanelParameter(3));
    ASSERT_TRUE(end->WaitEvents(1, kSettleMs)) << "the workers never reached the end of the chain";
    ASSERT_TRUE(end->WaitQuiet(kQuietMs, kSettleMs));

    PacedAudio audio(effect, 256);
    ASSERT_TRUE(audio.MoreBlocks(kBlocksWhileHeld, kHeldMs)) << "the audio did not run";
    HoldPoint& hold = c.held == Held::WhilePullingItsGraph ? gate->pullHold : gate->eventHold;
    std::atomic<int>& passed = c.held == Held::WhilePullingItsGraph ? gate->pulls : gate->events;
    const int passedBefore = passed.load();
    const int endBefore = end->events.load();
    hold.Arm();
    std::atomic<DWORD> setterThread{0};
    std::thread setter([&] {
        setterThread = GetCurrentThreadId();
        effect->setParameter(effect, 0, GraphPanelParameter(10));
    });
    const bool held = hold.WaitHeld(kHeldMs);
    // The section's events while the worker is busy.
    for (int i = 0; i < kEventsWhileBusy; ++i)
        spectrum->TriggerId(section, 0x7000 + UINT(i), 0);
    hold.Release();
    setter.join();

    ASSERT_TRUE(held) << "the worker never reached the gate";
    EXPECT_NE(setterThread.load(), hold.HeldThread()) << "the gate was reached on the host's thread, not on a worker's";
    ASSERT_TRUE(end->WaitEvents(endBefore + 1, kSettleMs)) << "the held job never reached the end of the chain";
    ASSERT_TRUE(end->WaitQuiet(kQuietMs, kSettleMs));
    EXPECT_EQ(passedBefore + 1, passed.load()) << "events that found the worker busy started it again";
    EXPECT_EQ(endBefore + 1, end->events.load());
    EXPECT_TRUE(audio.MoreBlocks(kBlocksWhileHeld, kHeldMs)) << "the audio did not go on once the worker was let go";

    // Idle again: the next change runs the chain again.
    effect->setParameter(effect, 0, GraphPanelParameter(20));
    EXPECT_TRUE(end->WaitEvents(endBefore + 2, kSettleMs)) << "the worker did not start again";
    audio.Stop();
    host.Close();
}

const HeldWorkerCase kHeldWorkerCases[] = {
    {"WhilePullingItsGraph", Held::WhilePullingItsGraph},
    {"WhileItsResultTravelsOn", Held::WhileItsResultTravelsOn},
};

INSTANTIATE_TEST_SUITE_P(Chain, HeldWorker, testing::ValuesIn(kHeldWorkerCases),
                         [](const testing::TestParamInfo<HeldWorkerCase>& info) { return std::string(info.param.name); });
