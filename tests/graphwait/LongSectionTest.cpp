// A section of 2,097,152 points filled again and again, behind the host parameter or behind a
// worker, leaves the engine lock free most of the time: while a host thread sets the
// parameter every millisecond, another thread tries the lock without waiting every few tens
// of microseconds and counts how often someone holds it. Had the section's copy run with the
// lock held, the lock would be held nearly always (the copy of 8 MB takes longer than the
// pause between changes on any machine). The parameter's event itself walks the network
// under the engine lock, so that no edit meets it: a host that set it back to back would
// hold the lock most of the time by its own calls, however short each one.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include "engine/codegen/EngineMutex.h"
#include "tests/graphwait/GraphHost.h"
#include "tests/support/GraphPanelSchematic.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr const char* kChildVariable = "RAVELBOX_LONG_SECTION_CHILD";
constexpr unsigned kChildMs = 90000;
constexpr double kSampleMs = 2500.0;
constexpr double kSampleGapMs = 0.05;
// Enough fills to show the section was filled all along, however busy the machine.
constexpr int kFewestFills = 3;

struct LongSectionCase {
    const char* name;
    bool behindAWorker;
};

class LongSection : public testing::TestWithParam<LongSectionCase> {};

}  // namespace

TEST_P(LongSection, LeavesTheEngineLockFreeMostOfTheTimeWhileFilledAgainAndAgain)
{
    if (!InTheChildRun(kChildVariable, kChildMs))
        return;
    const LongSectionCase& c = GetParam();
    Watchdog watchdog(kChildMs - 10000, c.name);
    MessageRecorder messages;
    GraphPanelParts parts;
    parts.directGraph = parts.chainGraph = parts.text = parts.edit = false;
    parts.longGraph = !c.behindAWorker;
    parts.longBehindWorker = c.behindAWorker;
    const GraphPanel fixture = BuildGraphPanel(parts);
    GraphHost host(fixture.archive);
    AEffect* effect = host.Effect();
    ASSERT_NE(nullptr, effect);
    CInst* section = host.Root(c.behindAWorker ? fixture.longBehindWorker : fixture.longSection);
    ASSERT_NE(nullptr, section);
    CEventCounter* fills = AddEventCounter(host.Synth(), "graphInput");
    LinkLive(section, 0, fills, 0);

    std::atomic<bool> running{true};
    std::thread setter([&] {
        for (int i = 0; running; ++i) {
            effect->setParameter(effect, 0, GraphPanelParameter(1 + i % 30));
            Sleep(1);
        }
    });
    long held = 0, open = 0;
    const double until = NowMs() + kSampleMs;
    for (double now = NowMs(); now < until; now = NowMs()) {
        if (EngineMutex.Lock(0)) {
            ++open;
            EngineMutex.Unlock();
        } else {
            ++held;
        }
        while (NowMs() < now + kSampleGapMs)
            ;
    }
    running = false;
    setter.join();
    const int filled = fills->events.load();
    std::printf("%s: the lock was held in %ld of %ld tries (%.0f %%), %d fills of the section\n", c.name, held,
                held + open, 100.0 * double(held) / double(held + open), filled);
    EXPECT_GE(filled, kFewestFills);
    EXPECT_LT(2 * held, held + open) << "the engine lock was held most of the time while the section was filled";
    host.Close();
}

const LongSectionCase kLongSectionCases[] = {
    {"BehindTheParameter", false},
    {"BehindAWorker", true},
};

INSTANTIATE_TEST_SUITE_P(Fills, LongSection, testing::ValuesIn(kLongSectionCases),
                         [](const testing::TestParamInfo<LongSectionCase>& info) { return std::string(info.param.name); });
