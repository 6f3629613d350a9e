// effClose while other calls of the instance are on other threads' stacks: a block under way
// on the audio thread (processReplacing or process, MIDI before each block), parameters set
// from the audio thread or automated from a second host thread, parameter values and texts
// read there, the editor's idle and its window procedure painting on the user-interface
// thread, a dialog open posted to the editor's window, and graph workers. Each cycle makes an
// instance through the entry, lets the calls run, and closes it from the row's thread without
// waiting for the calls under way: the other host threads are only told to stop, as a host
// clears its run flag. Hundreds of cycles per row, under a CPU load the row starts, in a child
// process with a watchdog; the copy's frees are poisoned, so that a call that reads its
// instance after the deletion finds the pattern. Nothing freed is read, nothing hangs, and the
// editor's window goes with its instance, destroyed on its own thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include "tests/support/BusyLoops.h"
#include "tests/support/GraphWorkerSchematics.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"
#include "tests/threadclose/ThreadHost.h"

namespace {

constexpr char kChildVariable[] = "RAVELBOX_THREADCLOSE_CALLS_CHILD";
constexpr unsigned kChildWaitMs = 170000;
constexpr DWORD kWatchdogMs = 150000;
constexpr DWORD kHangExit = 0xDEAD;
constexpr double kWindowGoneMs = 3000;
constexpr double kDialogEndsMs = 3000;

enum class Schematic { Voice, VoiceWithFileDialog, WorkerChain };
enum class Closer { UiThread, SecondThread, AudioThread };
// What the second host thread does until it is told to stop.
enum class SecondCalls { None, Automation, ParameterReads, StartWorkers };
// What the audio thread does before a block's MIDI, besides the block.
enum class AudioExtra { None, Automation, DialogOpen };

struct CallsRow {
    const char* name;
    Schematic schematic;
    bool editor;       // open on the user-interface thread, repainted without pause
    bool audio;        // an audio thread
    BlockCall call;
    AudioExtra extra;
    SecondCalls second;
    Closer closer;
    int cycles;
};

std::string PluginFor(Schematic s)
{
    switch (s) {
    case Schematic::Voice: return PackedPlugin(BuildSnapshotSchematic(0, HostDialog::None).archive, "plain");
    case Schematic::VoiceWithFileDialog: return PackedPlugin(BuildSnapshotSchematic(0, HostDialog::File).archive, "file");
    default: return PackedPlugin(BuildChainSchematic(true), "chain");
    }
}

// Busy for about ms, as a host between its own steps.
void Spin(double ms)
{
    for (const double until = NowMs() + ms; NowMs() < until;)
        ;
}

struct CycleFindings {
    int blocksUnderWay = 0;       // cycles whose effClose came while a block was under way
    double shortestLead = 1e9;    // how long before effClose that block had begun, ms
    double longestLead = 0.0;
    int windowsLeft = 0;          // cycles whose editor's window outlived the instance
    int dialogsLeft = 0;          // cycles that left a dialog up after the close
    int noEditor = 0;
};

void RunCycle(const CallsRow& row, ThreadHost& host, int cycle, CycleFindings& found)
{
    AEffect* effect = host.MakeInstance();
    ASSERT_NE(nullptr, effect) << "cycle " << cycle;
    if (row.editor && !host.OpenEditor()) {
        ++found.noEditor;
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        host.ForgetInstance();
        return;
    }
    host.repaint = row.editor;
    const int closeAtBlock = 4 + cycle % 13;
    std::atomic<double> dialogAskedAt{0.0};
    std::atomic<bool> closeReturned{false};
    HostCalls secondCalls;
    std::unique_ptr<AudioThread> audio;
    // The closing calls of the row's thread: the other threads are told to stop, the close
    // comes without waiting for the calls they have under way.
    auto close = [&](bool fromAudio) {
        host.UiCalls().Stop();
        secondCalls.Stop();
        if (audio && !fromAudio) {
            audio->Calls().Stop();
            Spin(0.1 * ((cycle * 7) % 31));
            if (const double since = audio->Calls().CallSince()) {
                ++found.blocksUnderWay;
                const double lead = NowMs() - since;
                found.shortestLead = std::min(found.shortestLead, lead);
                found.longestLead = std::max(found.longestLead, lead);
            }
        }
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        closeReturned = true;
    };
    if (row.audio) {
        AudioPlan plan;
        plan.call = row.call;
        plan.beforeBlock = [&, effect](long long block) {
            if (row.extra == AudioExtra::Automation)
                effect->setParameter(effect, 0, SnapshotParameter(int(block % (kSnapshotCount - 1))));
            if (row.extra == AudioExtra::DialogOpen && block == closeAtBlock) {
                effect->setParameter(effect, kDialogParameter, block % 2 ? 0.75f : 1.0f);
                dialogAskedAt = NowMs();
            }
        };
        plan.paced = row.editor;
        if (row.closer == Closer::AudioThread) {
            plan.closeAt = closeAtBlock;
            plan.closeAfterBlocks = [&] { close(true); };
        }
        audio.reset(new AudioThread(effect, plan));
    }
    std::thread second([&, effect] {
        for (int i = 0; row.second != SecondCalls::None; ++i) {
            const bool made = secondCalls.Make([&] {
                char text[64] = {};
                switch (row.second) {
                case SecondCalls::Automation:
                    effect->setParameter(effect, 0, SnapshotParameter(i % (kSnapshotCount - 1)));
                    break;
                case SecondCalls::ParameterReads:
                    effect->getParameter(effect, i % 2);
                    effect->dispatcher(effect, effGetParamDisplay, i % 2, 0, text, 0.0f);
                    effect->dispatcher(effect, effGetParamName, i % 2, 0, text, 0.0f);
                    break;
                default:
                    if (i == 0)
                        effect->setParameter(effect, 0, ChainStartParameter(cycle % 100));
                    break;
                }
            });
            if (!made)
                break;
            if (row.second == SecondCalls::StartWorkers)
                ::Sleep(0);
        }
    });
    std::thread closer;
    switch (row.closer) {
    case Closer::UiThread:
        host.Serve([&] { return !audio || audio->blocks >= closeAtBlock; }, 2000);
        host.Serve([] { return false; }, double(cycle % 4));
        close(false);
        break;
    case Closer::SecondThread:
        closer = std::thread([&] {
            const double until = NowMs() + 2000;
            while (NowMs() < until && ((audio && audio->blocks < closeAtBlock) ||
                                       (row.extra == AudioExtra::DialogOpen && dialogAskedAt == 0.0)))
                ::Sleep(1);
            if (row.extra == AudioExtra::DialogOpen)
                Spin(0.5 * (cycle % 11));
            else
                ::Sleep(DWORD(cycle % 40));
            close(false);
        });
        break;
    case Closer::AudioThread:
        // The audio thread closes between two of its blocks (see the plan).
        break;
    }
    host.Serve([&] { return closeReturned.load(); }, 10000);
    if (closer.joinable())
        closer.join();
    secondCalls.Stop();
    second.join();
    audio.reset();
    host.ForgetInstance();
    if (row.editor) {
        host.Serve([&] { return host.EditorWindowGone(); }, kWindowGoneMs);
        if (!host.EditorWindowGone()) {
            ++found.windowsLeft;
            DestroyWindow(host.editor);
        }
    }
    if (row.extra == AudioExtra::DialogOpen) {
        std::atomic<bool> left{false}, done{false};
        std::thread person([&] {
            for (const double until = NowMs() + kDialogEndsMs; !ShownPluginWindows(PluginWindow::AnyDialog).empty() && NowMs() < until;)
                ::Sleep(20);
            for (HWND w : ShownPluginWindows(PluginWindow::AnyDialog)) {
                left = true;
                PersonCloses(w);
            }
            done = true;
        });
        host.Serve([&] { return done.load(); }, kDialogEndsMs + 5000);
        person.join();
        found.dialogsLeft += left ? 1 : 0;
    }
}

void RunRow(const CallsRow& row)
{
    BusyLoops load;
    std::atomic<int> cycles{0};
    Watchdog watchdog(
        kWatchdogMs,
        [&] {
            return "HANG: " + std::string(row.name) + " stopped after " + std::to_string(cycles.load()) + " of " +
                   std::to_string(row.cycles) + " cycles\n";
        },
        kHangExit);
    ThreadHost host(PluginFor(row.schematic));
    ASSERT_NE(nullptr, host.module) << "the packed plug-in did not load";
    ASSERT_TRUE(host.poisoning) << "the library's free could not be replaced";
    CycleFindings found;
    for (int cycle = 0; cycle < row.cycles; ++cycle) {
        ASSERT_NO_FATAL_FAILURE(RunCycle(row, host, cycle, found));
        ++cycles;
    }
    std::printf("%s: %d cycles; effClose came while a block was under way in %d (it had begun %.2f to %.2f ms "
                "before)\n",
                row.name, row.cycles, found.blocksUnderWay, found.blocksUnderWay ? found.shortestLead : 0.0,
                found.longestLead);
    std::fflush(stdout);
    // Back-to-back blocks are what the close meets on the audio thread.
    if (row.audio && !row.editor && row.closer != Closer::AudioThread)
        EXPECT_GT(found.blocksUnderWay, 0) << "no close came while a block was under way: the row tests nothing";
    EXPECT_EQ(0, found.windowsLeft) << "cycles whose editor's window outlived its instance";
    EXPECT_EQ(0, found.dialogsLeft) << "cycles that left a dialog up after the instance was closed";
    EXPECT_LT(found.noEditor, row.cycles / 10 + 1) << "the editor did not open";
    host.DestroyHostWindow();
    host.FreeTheLibrary();
    EXPECT_TRUE(host.LibraryGone()) << "the library stayed loaded after its last instance was closed";
}

class ClosedBesideCalls : public ::testing::TestWithParam<CallsRow> {};

TEST_P(ClosedBesideCalls, FreesNothingACallStillReads)
{
    if (!InTheChildRun(kChildVariable, kChildWaitMs))
        return;
    RunRow(GetParam());
}

constexpr BlockCall kReplacing = BlockCall::Replacing;
constexpr BlockCall kAdding = BlockCall::Adding;

// name, schematic, editor, audio, block call, audio extra, second thread, closer, cycles
const CallsRow kAudioRows[] = {
    {"BlockUnderWay", Schematic::Voice, false, true, kReplacing, AudioExtra::None, SecondCalls::None, Closer::UiThread, 400},
    {"AddingBlockUnderWay", Schematic::Voice, false, true, kAdding, AudioExtra::None, SecondCalls::None, Closer::UiThread, 250},
    {"ParametersOnTheAudioThread", Schematic::Voice, false, true, kReplacing, AudioExtra::Automation, SecondCalls::None,
     Closer::UiThread, 200},
    {"AutomationFromASecondThread", Schematic::Voice, false, true, kReplacing, AudioExtra::None, SecondCalls::Automation,
     Closer::UiThread, 200},
    {"ParameterReadsFromASecondThread", Schematic::Voice, false, true, kReplacing, AudioExtra::None,
     SecondCalls::ParameterReads, Closer::UiThread, 200},
};
const CallsRow kEditorRows[] = {
    {"EditorPaintingClosedFromASecondThread", Schematic::Voice, true, true, kReplacing, AudioExtra::None,
     SecondCalls::None, Closer::SecondThread, 40},
    {"EditorPaintingClosedFromTheAudioThread", Schematic::Voice, true, true, kReplacing, AudioExtra::None,
     SecondCalls::None, Closer::AudioThread, 40},
    {"PostedDialogOpenClosedFromASecondThread", Schematic::VoiceWithFileDialog, true, true, kReplacing,
     AudioExtra::DialogOpen, SecondCalls::None, Closer::SecondThread, 40},
    {"WorkersClosedFromASecondThread", Schematic::WorkerChain, true, false, kReplacing, AudioExtra::None,
     SecondCalls::StartWorkers, Closer::SecondThread, 60},
};

std::string RowName(const ::testing::TestParamInfo<CallsRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Audio, ClosedBesideCalls, ::testing::ValuesIn(kAudioRows), RowName);
INSTANTIATE_TEST_SUITE_P(Editor, ClosedBesideCalls, ::testing::ValuesIn(kEditorRows), RowName);

}  // namespace
