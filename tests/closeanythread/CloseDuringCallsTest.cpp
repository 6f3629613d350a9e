// A host closes an instance while a call of its own is under way on another thread: a block
// (processReplacing or process) with MIDI before it on the audio thread, parameters set or
// read back to back on an automation thread or between the blocks, or a parameter that
// starts graph workers. The thread that made the instance sends effClose after the other
// thread was seen inside the plug-in's code (0 to 3 ms after it for a block, up to 50 us for
// a parameter's call), without waiting for that call to end, as a host does when a person
// deletes a track during playback; hundreds of times, in one loaded copy of the plug-in,
// under a CPU load the test starts.
//
// The call under way ends without a fault and without reading what the close freed (a block
// that copies poisoned memory writes NaN, a parameter read from it is NaN); nothing hangs;
// and once every instance is closed and its calls have returned, the host's FreeLibrary
// unloads the library.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include "tests/closeanythread/PluginCopy.h"
#include "tests/support/BusyLoops.h"
#include "tests/support/GraphWorkerSchematics.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SnapshotSchematic.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr char kChildVariable[] = "RAVELBOX_CLOSE_DURING_CALLS_CHILD";
constexpr unsigned kChildWaitMs = 240000;
constexpr DWORD kWatchdogMs = 200000;
constexpr int kBlockFrames = 64;
// Replacing fills its buffers with this before a block; the plug-in writes samples of at
// most 1 in size over it.
constexpr float kUnwritten = 12345.0f;
// How long after the calling thread was seen inside the plug-in the close comes: for a
// block, 0 to 3 ms, as a host's thread clears its run flag and closes; a parameter's call is
// over within tens of microseconds.
constexpr double kBlockCloseDelaysMs[] = {0, 0, 0, 0.05, 0.1, 0.25, 0.5, 1, 2, 3};
constexpr double kParameterCloseDelaysMs[] = {0, 0, 0, 0.005, 0.01, 0.02, 0.05};

enum class Caller {
    Replacing,          // the audio thread: MIDI, then processReplacing, back to back
    Adding,             // the same with process
    SnapshotAutomation, // an automation thread sets the snapshot parameter back to back
    ParameterAndBlocks, // the audio thread sets it between its blocks
    ParameterReads,     // an automation thread reads the parameters back to back
    WorkerStarts,       // an automation thread sets the parameter that starts graph workers
};

struct CallRow {
    const char* name;
    Caller caller;
    int cycles;
};

// What the calling thread found wrong in the calls that it made.
struct Findings {
    int nanBlocks = 0;
    int nanReads = 0;
    long long calls = 0;
};

bool HasNan(const std::vector<float>& samples)
{
    for (float s : samples)
        if (std::isnan(s))
            return true;
    return false;
}

// One note or its release per block, four notes at a time, so that voice units come and go.
void Events(AEffect* effect, long long block)
{
    const int note = 48 + int(block / 2 % 12) * 2;
    if (block % 2 == 0)
        SendMidi(effect, 0x90, note, 100);
    else if (block >= 8)
        SendMidi(effect, 0x80, 48 + int((block - 8) / 2 % 12) * 2, 0);
}

// The calling thread's loop: each call of the plug-in in a window of its own, until the
// windows stop.
void Call(const CallRow& row, AEffect* effect, CallWindows& windows, std::atomic<long long>& calls, Findings& found)
{
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    float* outputs[2] = {left.data(), right.data()};
    for (long long k = 0;; ++k, ++calls) {
        switch (row.caller) {
        case Caller::Replacing:
        case Caller::Adding:
        case Caller::ParameterAndBlocks: {
            if (row.caller == Caller::ParameterAndBlocks && k % 3 == 0) {
                if (!windows.Enter())
                    return;
                effect->setParameter(effect, 0, SnapshotParameter(int(k / 3 % (kSnapshotCount - 1))));
                if (!windows.Leave())
                    return;
            }
            if (!windows.Enter())
                return;
            Events(effect, k);
            if (!windows.Leave())
                return;
            const bool adding = row.caller == Caller::Adding;
            std::fill(left.begin(), left.end(), adding ? 0.0f : kUnwritten);
            std::fill(right.begin(), right.end(), adding ? 0.0f : kUnwritten);
            if (!windows.Enter())
                return;
            if (adding)
                effect->process(effect, nullptr, outputs, kBlockFrames);
            else
                effect->processReplacing(effect, nullptr, outputs, kBlockFrames);
            const bool open = windows.Leave();
            if (HasNan(left) || HasNan(right))
                ++found.nanBlocks;
            if (!open)
                return;
            break;
        }
        case Caller::SnapshotAutomation:
        case Caller::WorkerStarts: {
            const float value = row.caller == Caller::WorkerStarts ? ChainStartParameter(int(k % 100))
                                                                    : SnapshotParameter(int(k % (kSnapshotCount - 1)));
            if (!windows.Enter())
                return;
            effect->setParameter(effect, 0, value);
            if (!windows.Leave())
                return;
            // Each start value starts four workers one after the other: a host's automation
            // moves a slider about once a millisecond.
            if (row.caller == Caller::WorkerStarts)
                Sleep(1);
            break;
        }
        case Caller::ParameterReads: {
            if (!windows.Enter())
                return;
            const float value = effect->getParameter(effect, int(k % effect->numParams));
            const bool open = windows.Leave();
            if (std::isnan(value))
                ++found.nanReads;
            if (!open)
                return;
            break;
        }
        }
    }
}

void RunCallRow(const CallRow& row)
{
    ScratchFolder folder;
    const bool workers = row.caller == Caller::WorkerStarts;
    PluginCopy copy(folder.Path(std::string("Calls-") + row.name + ".dll"),
                    workers ? BuildChainSchematic() : BuildSnapshotSchematic().archive);
    ASSERT_TRUE(copy.written);
    ASSERT_TRUE(copy.Load()) << "the copy did not load, or its free could not be poisoned";
    BusyLoops load;
    std::atomic<int> cycle{0};
    Watchdog watchdog(kWatchdogMs, [&] {
        return "deadlock: " + std::string(row.name) + " hung in cycle " + std::to_string(cycle.load()) + " of " +
               std::to_string(row.cycles) + "\n";
    });
    Findings found;
    int closedInside = 0;
    double longestCloseMs = 0.0;
    for (; cycle < row.cycles; ++cycle) {
        AEffect* effect = copy.NewInstance();
        ASSERT_NE(nullptr, effect);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        CallWindows windows;
        std::atomic<long long> calls{0};
        std::atomic<HANDLE> callerHandle{nullptr};
        std::thread caller([&] {
            callerHandle = CurrentThreadHandle();
            Call(row, effect, windows, calls, found);
        });
        // A few calls first, so that voices sound and workers run; then the close lands
        // inside a call seen under way.
        const long long warmUp = 4 + cycle % 24;
        while (calls < warmUp && !windows.Stopped())
            Sleep(0);
        while (!callerHandle)
            Sleep(0);
        if (windows.StopInsidePlugin(callerHandle, copy, 2000))
            ++closedInside;
        const bool blocks = row.caller == Caller::Replacing || row.caller == Caller::Adding ||
                            row.caller == Caller::ParameterAndBlocks;
        SpinMs(blocks ? kBlockCloseDelaysMs[cycle % std::size(kBlockCloseDelaysMs)]
                      : kParameterCloseDelaysMs[cycle % std::size(kParameterCloseDelaysMs)]);
        const double before = NowMs();
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        longestCloseMs = std::max(longestCloseMs, NowMs() - before);
        caller.join();
        CloseHandle(callerHandle);
        found.calls += calls;
    }
    EXPECT_EQ(0, found.nanBlocks) << "blocks under way at the close wrote NaN: they read what the close freed";
    EXPECT_EQ(0, found.nanReads) << "parameters read at the close were NaN: read from what the close freed";
    std::printf("%s: %d cycles, %d closed while the calling thread ran the plug-in's code, %lld calls, the longest "
                "effClose %.1f ms\n",
                row.name, row.cycles, closedInside, found.calls, longestCloseMs);
    std::fflush(stdout);
    copy.Free();
    EXPECT_TRUE(copy.UnloadedWithin(3000)) << "the library stayed loaded after every instance was closed and freed";
}

void PrintTo(const CallRow& row, std::ostream* out) { *out << row.name; }

class CloseDuringCalls : public testing::TestWithParam<CallRow> {};

TEST_P(CloseDuringCalls, TheCallUnderWayEndsWithoutReadingWhatTheCloseFreed)
{
    if (InTheChildRun(kChildVariable, kChildWaitMs))
        RunCallRow(GetParam());
}

const CallRow kCallRows[] = {
    {"BlockReplacing", Caller::Replacing, 400},
    {"BlockAdding", Caller::Adding, 200},
    {"SnapshotAutomation", Caller::SnapshotAutomation, 300},
    {"ParameterBetweenBlocks", Caller::ParameterAndBlocks, 200},
    {"ParameterReads", Caller::ParameterReads, 200},
    {"GraphWorkerStarts", Caller::WorkerStarts, 100},
};

INSTANTIATE_TEST_SUITE_P(OnAnotherThread, CloseDuringCalls, testing::ValuesIn(kCallRows),
                         [](const testing::TestParamInfo<CallRow>& info) { return std::string(info.param.name); });

}  // namespace
