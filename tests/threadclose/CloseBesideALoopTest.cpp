// A second host thread closes the instance while the user-interface thread is inside one of
// the instance's modal loops: the file dialog or the custom dialog that a host parameter
// opens from the editor's window, or a message box shown from the editor's idle. With the
// editor open and the audio running, 400 ms after the loop is up the second thread stops the
// audio and calls effEditClose and effClose (or effClose alone), each returning at once, and
// in some rows frees the library right after. The loop ends without a person, nothing freed
// is read (the copy's frees are poisoned), no code of the library runs after it is unloaded,
// and the library, when freed, is gone once the loop has returned. Each row is a child
// process with a watchdog, under a CPU load that it starts.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include "tests/support/BusyLoops.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"
#include "tests/threadclose/ThreadHost.h"

namespace {

constexpr char kChildVariable[] = "RAVELBOX_THREADCLOSE_LOOP_CHILD";
constexpr unsigned kChildWaitMs = 90000;
constexpr DWORD kWatchdogMs = 60000;
constexpr DWORD kHangExit = 0xDEAD;
constexpr double kAppearMs = 15000;
constexpr double kUpBeforeClosingMs = 400;
constexpr double kReturnsAtOnceMs = 3000;
constexpr double kLoopEndMs = 5000;
constexpr double kUnloadMs = 3000;

enum class Loop { FileDialog, CustomDialog, BoxFromIdle };

struct LoopRow {
    const char* name;
    Loop loop;
    bool editClose;   // effEditClose before effClose
    bool freeLibrary; // FreeLibrary on the second thread after effClose
};

HostDialog DialogOf(Loop loop)
{
    return loop == Loop::FileDialog ? HostDialog::File : loop == Loop::CustomDialog ? HostDialog::Custom : HostDialog::None;
}

PluginWindow WindowOf(Loop loop)
{
    return loop == Loop::FileDialog ? PluginWindow::FileDialog
           : loop == Loop::CustomDialog ? PluginWindow::CustomDialog
                                        : PluginWindow::MessageBox;
}

const char* NameOf(Loop loop)
{
    return loop == Loop::FileDialog ? "file dialog" : loop == Loop::CustomDialog ? "custom dialog" : "message box";
}

void RunRow(const LoopRow& row)
{
    BusyLoops load;
    Watchdog watchdog(kWatchdogMs, row.name, kHangExit);
    const HostDialog dialog = DialogOf(row.loop);
    const std::string name = dialog == HostDialog::File ? "file" : dialog == HostDialog::Custom ? "custom" : "plain";
    ThreadHost host(PackedPlugin(BuildSnapshotSchematic(0, dialog).archive, name));
    ASSERT_NE(nullptr, host.module) << "the packed plug-in did not load";
    ASSERT_TRUE(host.poisoning) << "the library's free could not be replaced";
    AEffect* effect = host.MakeInstance();
    ASSERT_NE(nullptr, effect);
    ASSERT_TRUE(host.OpenEditor());
    host.Serve([] { return false; }, 300);
    AudioPlan plan;
    plan.frames = 256;
    plan.paced = true;
    std::atomic<bool> boxAsked{false};
    if (row.loop == Loop::BoxFromIdle)
        // A snapshot whose link is broken, set on the audio thread: its box waits for the idle.
        plan.beforeBlock = [&](long long block) {
            if (block == 20 && !boxAsked.exchange(true)) {
                effect->setParameter(effect, 0, SnapshotParameter(kBrokenSnapshot));
            }
        };
    AudioThread audio(effect, plan);

    // The second host thread: the closing calls once the loop is up, then a person's wait.
    std::atomic<bool> appeared{false}, closeReturned{false}, ended{false}, secondDone{false};
    std::atomic<double> closeTookMs{0.0};
    std::thread second([&] {
        HWND loopWindow = WaitShownPluginWindow(WindowOf(row.loop), kAppearMs);
        appeared = loopWindow != nullptr;
        if (loopWindow) {
            ::Sleep(DWORD(kUpBeforeClosingMs));
            host.UiCalls().Stop();
            audio.Calls().Stop();
            audio.Join();
            const double start = NowMs();
            if (row.editClose)
                effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
            closeTookMs = NowMs() - start;
            if (row.freeLibrary)
                host.FreeTheLibrary();
            closeReturned = true;
            ended = GoneWithin(loopWindow, kLoopEndMs);
        }
        // What is left up is closed as a person would, so that the row ends.
        for (HWND w : ShownPluginWindows(PluginWindow::AnyDialog))
            PersonCloses(w);
        secondDone = true;
    });
    if (row.loop != Loop::BoxFromIdle)
        host.UiCalls().Make([&] { effect->setParameter(effect, kDialogParameter, 1.0f); });
    host.Serve([&] { return secondDone.load(); }, kAppearMs + kLoopEndMs + 10000);
    second.join();
    host.ForgetInstance();
    host.Serve([] { return false; }, 500);
    ASSERT_TRUE(appeared) << "the " << NameOf(row.loop) << " never appeared";
    ASSERT_TRUE(closeReturned);
    EXPECT_LT(closeTookMs, kReturnsAtOnceMs) << "the second thread's closing calls waited for the loop";
    EXPECT_TRUE(ended) << "the " << NameOf(row.loop) << " stayed up " << kLoopEndMs
                       << " ms after the instance was closed on another thread";
    EXPECT_TRUE(host.EditorWindowGone()) << "the editor's window outlived its instance";
    if (row.freeLibrary) {
        host.Serve([&] { return host.LibraryGone(); }, kUnloadMs);
        EXPECT_TRUE(host.LibraryGone()) << "the library is still loaded after the loop returned";
    }
    host.DestroyHostWindow();
}

class ClosedBesideALoop : public ::testing::TestWithParam<LoopRow> {};

TEST_P(ClosedBesideALoop, EndsTheLoopAndFreesNothingItReads)
{
    if (!InTheChildRun(kChildVariable, kChildWaitMs))
        return;
    RunRow(GetParam());
}

const LoopRow kRows[] = {
    {"FileEditCloseClose", Loop::FileDialog, true, false},
    {"FileClose", Loop::FileDialog, false, false},
    {"FileEditCloseCloseFree", Loop::FileDialog, true, true},
    {"FileCloseFree", Loop::FileDialog, false, true},
    {"CustomEditCloseClose", Loop::CustomDialog, true, false},
    {"CustomClose", Loop::CustomDialog, false, false},
    {"CustomEditCloseCloseFree", Loop::CustomDialog, true, true},
    {"CustomCloseFree", Loop::CustomDialog, false, true},
    {"BoxEditCloseClose", Loop::BoxFromIdle, true, false},
    {"BoxClose", Loop::BoxFromIdle, false, false},
    {"BoxEditCloseCloseFree", Loop::BoxFromIdle, true, true},
    {"BoxCloseFree", Loop::BoxFromIdle, false, true},
};

INSTANTIATE_TEST_SUITE_P(SecondThread, ClosedBesideALoop, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<LoopRow>& info) { return std::string(info.param.name); });

}  // namespace
