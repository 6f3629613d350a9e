// A host closes an instance from a second thread of its own while its user-interface thread
// works the instance's editor: idle calls back to back, the pointer moving over the editor
// and paints asked for between them, or a dialog just asked for by a host parameter, which
// opens from the editor window's messages. The second thread sends effClose (after
// effEditClose in some rows, with FreeLibrary after it in others) while the user-interface
// thread is seen inside the plug-in's code, or at a spread of moments after the dialog was
// asked for, many times, under a CPU load the test starts.
//
// Nothing faults, nothing freed is read (the copy's frees are poisoned), no code of the
// library runs once it is unloaded; a dialog that came up ends by itself; the editor's window
// goes with its instance; and a library freed by the host is unloaded once the
// user-interface thread has left its code.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include "tests/closeanythread/PluginCopy.h"
#include "tests/support/BusyLoops.h"
#include "tests/support/PluginWindows.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SnapshotSchematic.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr char kChildVariable[] = "RAVELBOX_CLOSE_BESIDE_EDITOR_CHILD";
constexpr unsigned kChildWaitMs = 240000;
// For one cycle: far beyond what a cycle takes on a busy machine (under a second).
constexpr DWORD kCycleWatchdogMs = 30000;
constexpr double kGoesMs = 3000;
constexpr double kEndsByItselfMs = 4000;
// After the user-interface thread was seen in the plug-in's code.
constexpr double kCloseDelaysMs[] = {0, 0, 0.1, 0.5, 2};
// After the dialog was asked for.
constexpr DWORD kAfterAskingMs[] = {0, 1, 3, 10, 30, 60, 100, 150, 250, 400};

enum class Work { IdleAndPaints, FileDialogAsked, CustomDialogAsked };
enum class Closing { EditorCloseAndClose, CloseAlone };

struct EditorRow {
    const char* name;
    Work work;
    Closing closing;
    bool freeLibrary;
    int cycles;
};

HostDialog DialogOf(Work work)
{
    return work == Work::FileDialogAsked     ? HostDialog::File
           : work == Work::CustomDialogAsked ? HostDialog::Custom
                                             : HostDialog::None;
}

// What went wrong over the cycles.
struct Tally {
    int closedInside = 0;
    int loopsUp = 0;
    int loopsStayed = 0;
    int editorsLeft = 0;
    int librariesLeft = 0;
};

void RunEditorRow(const EditorRow& row)
{
    ScratchFolder folder;
    PluginCopy copy(folder.Path(std::string("Editor-") + row.name + ".dll"),
                    BuildSnapshotSchematic(0, DialogOf(row.work)).archive);
    ASSERT_TRUE(copy.written);
    BusyLoops load(6);
    int cycle = 0;
    // Where the cycle is: a hang says which call did not return.
    std::atomic<const char*> stage{"starting"};
    const HWND window = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | WS_VISIBLE, 40,
                                        40, 660, 520, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    SetForegroundWindow(window);
    const HANDLE ui = CurrentThreadHandle();
    Tally tally;
    for (; cycle < row.cycles; ++cycle) {
        Watchdog watchdog(kCycleWatchdogMs, [&] {
            return "deadlock: " + std::string(row.name) + " hung in cycle " + std::to_string(cycle) + " at " +
                   stage.load() + "\n";
        });
        stage = "making the instance and opening its editor";
        if (cycle == 0 || row.freeLibrary)
            ASSERT_TRUE(copy.Load()) << "the copy did not load, or its free could not be poisoned";
        AEffect* effect = copy.NewInstance();
        ASSERT_NE(nullptr, effect);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        ASSERT_EQ(1, effect->dispatcher(effect, effEditOpen, 0, 0, window, 0.0f));
        const HWND editor = GetWindow(window, GW_CHILD);
        ASSERT_NE(nullptr, editor);
        Serve([] { return false; }, 150);

        CallWindows windows;
        std::atomic<bool> asked{false}, done{false};
        std::atomic<bool> loopUp{false}, loopStayed{false};
        std::thread second([&] {
            if (row.work == Work::IdleAndPaints) {
                Sleep(DWORD(20 + cycle * 37 % 180));
                if (windows.StopInsidePlugin(ui, copy, 2000))
                    ++tally.closedInside;
                SpinMs(kCloseDelaysMs[cycle % std::size(kCloseDelaysMs)]);
            } else {
                while (!asked)
                    Sleep(0);
                Sleep(kAfterAskingMs[cycle % std::size(kAfterAskingMs)]);
            }
            stage = "effEditClose on the second thread";
            if (row.closing == Closing::EditorCloseAndClose)
                effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
            stage = "effClose on the second thread";
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
            stage = "FreeLibrary on the second thread";
            if (row.freeLibrary)
                copy.Free();
            // A dialog up now or soon ends by itself, while the user-interface thread serves
            // its loop; what is still up then goes as a person cancels it.
            stage = "waiting for the dialog to go";
            const double closedAt = NowMs();
            double quietSince = closedAt;
            // A dialog whose making had begun may show a while after the close.
            const double quietMs = row.work == Work::IdleAndPaints ? 300 : 800;
            while (NowMs() - quietSince < quietMs && NowMs() - closedAt < kEndsByItselfMs) {
                if (!ShownPluginWindows(PluginWindow::AnyDialog).empty()) {
                    loopUp = true;
                    quietSince = NowMs();
                }
                Sleep(10);
            }
            if (!ShownPluginWindows(PluginWindow::AnyDialog).empty()) {
                loopStayed = true;
                for (HWND left : ShownPluginWindows(PluginWindow::AnyDialog))
                    PersonCloses(left);
            }
            stage = "the user-interface thread's loop after the close";
            done = true;
        });
        stage = row.work == Work::IdleAndPaints ? "idle calls and paints" : "asking for the dialog";
        if (row.work == Work::IdleAndPaints) {
            for (int k = 0; windows.Enter(); ++k) {
                effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
                if (!windows.Leave())
                    break;
                // The pointer over the editor, and a paint now and then.
                PostMessageA(editor, WM_MOUSEMOVE, 0, MAKELPARAM(20 + k * 37 % 560, 20 + k * 23 % 360));
                if (k % 4 == 0)
                    InvalidateRect(editor, nullptr, FALSE);
                PumpMessages();
            }
        } else {
            if (windows.Enter()) {
                effect->setParameter(effect, kDialogParameter, 1.0f);
                windows.Leave();
            }
            asked = true;
        }
        Serve([&] { return done.load(); }, kCycleWatchdogMs);
        second.join();
        stage = "waiting for the editor's window to go";
        tally.loopsUp += loopUp;
        tally.loopsStayed += loopStayed;
        // The editor's window goes with its instance.
        Serve([&] { return !IsWindow(editor); }, kGoesMs);
        if (IsWindow(editor)) {
            ++tally.editorsLeft;
            DestroyWindow(editor);
        }
        if (row.freeLibrary)
            tally.librariesLeft += !copy.UnloadedWithin(kGoesMs);
    }
    EXPECT_EQ(0, tally.loopsStayed) << "cycles in which a dialog of the closed instance stayed up";
    EXPECT_EQ(0, tally.editorsLeft) << "cycles in which the editor's window outlived its closed instance";
    EXPECT_EQ(0, tally.librariesLeft) << "cycles in which the library stayed loaded after the host freed it";
    std::printf("%s: %d cycles, %d closed while the user-interface thread ran the plug-in's code, %d with a dialog "
                "up\n",
                row.name, row.cycles, tally.closedInside, tally.loopsUp);
    std::fflush(stdout);
    CloseHandle(ui);
    DestroyWindow(window);
    if (!row.freeLibrary) {
        copy.Free();
        EXPECT_TRUE(copy.UnloadedWithin(kGoesMs)) << "the library stayed loaded after the host freed it";
    }
}

void PrintTo(const EditorRow& row, std::ostream* out) { *out << row.name; }

class CloseBesideTheEditor : public testing::TestWithParam<EditorRow> {};

TEST_P(CloseBesideTheEditor, FreesNothingTheUserInterfaceThreadStillReads)
{
    if (InTheChildRun(kChildVariable, kChildWaitMs))
        RunEditorRow(GetParam());
}

const EditorRow kEditorRows[] = {
    {"IdleAndPaints_CloseAlone", Work::IdleAndPaints, Closing::CloseAlone, false, 16},
    {"IdleAndPaints_EditorCloseAndClose", Work::IdleAndPaints, Closing::EditorCloseAndClose, false, 16},
    {"IdleAndPaints_CloseAlone_FreeLibrary", Work::IdleAndPaints, Closing::CloseAlone, true, 8},
    {"FileDialogAsked_CloseAlone", Work::FileDialogAsked, Closing::CloseAlone, false, 10},
    {"CustomDialogAsked_CloseAlone", Work::CustomDialogAsked, Closing::CloseAlone, false, 10},
    {"CustomDialogAsked_EditorCloseAndClose_FreeLibrary", Work::CustomDialogAsked, Closing::EditorCloseAndClose, true,
     10},
};

INSTANTIATE_TEST_SUITE_P(OnTheUserInterfaceThread, CloseBesideTheEditor, testing::ValuesIn(kEditorRows),
                         [](const testing::TestParamInfo<EditorRow>& info) { return std::string(info.param.name); });

}  // namespace
