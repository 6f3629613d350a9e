// A host closes an instance from a second thread of its own while its user-interface thread
// is inside one of the instance's modal loops: the file or the custom dialog that a host
// parameter opens from the editor's window, or a message box shown from the host's idle
// call or from another dispatcher call. The host has the editor open in a window of its own,
// a 30 ms timer on its user-interface thread for the idle calls, and an audio thread that
// renders paced blocks with MIDI. 400 ms after the loop is up, the second thread stops the
// audio and calls effEditClose and effClose, or effClose alone, each returning to it; then,
// in half the rows, FreeLibrary.
//
// The loop ends by itself, as a person's Cancel would end it; the process lives on; nothing
// freed is read (the copy's frees are poisoned); no code of the library runs once it is
// unloaded; the editor's window goes; and the library is unloaded once the loop has returned
// (at the host's own FreeLibrary in the rows without one). Each row is a child process with a
// watchdog, under a CPU load that it starts.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "tests/closeanythread/PluginCopy.h"
#include "tests/support/BusyLoops.h"
#include "tests/support/PluginWindows.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SnapshotSchematic.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr char kChildVariable[] = "RAVELBOX_CLOSE_INSIDE_LOOP_CHILD";
constexpr unsigned kChildWaitMs = 90000;
constexpr DWORD kWatchdogMs = 60000;
constexpr int kBlockFrames = 512;
constexpr double kBlockMs = 1000.0 * kBlockFrames / 44100.0;
constexpr UINT kTimerMs = 30;
constexpr double kAppearMs = 15000;
constexpr double kUpBeforeClosingMs = 400;
constexpr double kEndsByItselfMs = 4000;
constexpr double kGoesMs = 3000;

enum class Loop { FileDialog, CustomDialog, BoxFromIdle, BoxFromDispatcher };
enum class Closing { EditorCloseAndClose, CloseAlone };

struct LoopRow {
    const char* name;
    Loop loop;
    Closing closing;
    bool freeLibrary;
};

HostDialog DialogOf(Loop loop)
{
    return loop == Loop::FileDialog     ? HostDialog::File
           : loop == Loop::CustomDialog ? HostDialog::Custom
                                        : HostDialog::None;
}

PluginWindow WindowOf(Loop loop)
{
    return loop == Loop::FileDialog ? PluginWindow::FileDialog
           : loop == Loop::CustomDialog ? PluginWindow::CustomDialog
                                        : PluginWindow::MessageBox;
}

// Sent to the host's window by the second thread before it closes: the user-interface thread
// takes it only where it waits for messages (in its own loop or in the plug-in's), never
// between the timer's look at the flag and its idle call, so that no idle call begins after
// the close.
constexpr UINT kStopIdleMessage = WM_APP + 59;
std::atomic<bool> g_idleStopped{false};

LRESULT CALLBACK HostWindowProc(HWND w, UINT message, WPARAM wp, LPARAM lp)
{
    if (message == kStopIdleMessage) {
        g_idleStopped = true;
        return 1;
    }
    return DefWindowProcA(w, message, wp, lp);
}

class Host;
// The host whose timer runs.
Host* g_current = nullptr;

// The host: the instance, the editor in the host's window, the idle timer and the audio.
class Host {
public:
    explicit Host(PluginCopy& copy) : m_copy(copy)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &HostWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "RavelboxCloseHost";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "host", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | WS_VISIBLE,
                                 40, 40, 660, 520, nullptr, nullptr, wc.hInstance, nullptr);
        effect = copy.NewInstance();
        if (!window || !effect)
            return;
        SetForegroundWindow(window);
        g_idleStopped = false;
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        editorOpen = effect->dispatcher(effect, effEditOpen, 0, 0, window, 0.0f) == 1;
        editor = GetWindow(window, GW_CHILD);
        Serve([] { return false; }, 300);
        g_current = this;
        m_timer = SetTimer(nullptr, 0, kTimerMs, &Tick);
        m_audio = std::thread([this] { Audio(); });
    }
    ~Host()
    {
        StopAudio();
        if (m_timer)
            KillTimer(nullptr, m_timer);
        g_current = nullptr;
        if (effect && !closed) {
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        }
        if (window)
            DestroyWindow(window);
    }

    void BeforeNextBlock(std::function<void()> job)
    {
        std::lock_guard<std::mutex> guard(m_jobLock);
        m_job = std::move(job);
    }
    void StopAudio()
    {
        m_stopAudio = true;
        if (m_audio.joinable())
            m_audio.join();
    }
    // The second thread's calls, once the idle calls and the audio have stopped.
    void Close(Closing closing, bool freeLibrary)
    {
        DWORD_PTR answer = 0;
        idleStopped = SendMessageTimeoutA(window, kStopIdleMessage, 0, 0, SMTO_NORMAL, 10000, &answer) != 0;
        StopAudio();
        const double start = NowMs();
        if (closing == Closing::EditorCloseAndClose)
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        closeMs = NowMs() - start;
        closed = true;
        if (freeLibrary)
            m_copy.Free();
    }

    AEffect* effect = nullptr;
    HWND window = nullptr;
    HWND editor = nullptr;
    bool editorOpen = false;
    bool idleStopped = false;
    std::atomic<bool> closed{false};
    std::atomic<long long> blocks{0};
    double closeMs = 0.0;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        Host* h = g_current;
        if (h && !g_idleStopped)
            h->effect->dispatcher(h->effect, effEditIdle, 0, 0, nullptr, 0.0f);
    }
    void Audio()
    {
        std::vector<float> left(kBlockFrames), right(kBlockFrames);
        float* outputs[2] = {left.data(), right.data()};
        double next = NowMs();
        for (long long block = 0; !m_stopAudio; ++block) {
            std::function<void()> job;
            {
                std::lock_guard<std::mutex> guard(m_jobLock);
                job.swap(m_job);
            }
            if (job)
                job();
            if (block % 8 == 1)
                SendMidi(effect, 0x90, 48 + int(block / 8 % 24), 100);
            if (block % 8 == 5)
                SendMidi(effect, 0x80, 48 + int(block / 8 % 24), 0);
            effect->processReplacing(effect, nullptr, outputs, kBlockFrames);
            ++blocks;
            next = std::max(next + kBlockMs, NowMs());
            while (NowMs() < next && !m_stopAudio)
                Sleep(1);
        }
    }

    PluginCopy& m_copy;
    UINT_PTR m_timer = 0;
    std::thread m_audio;
    std::atomic<bool> m_stopAudio{false};
    std::mutex m_jobLock;
    std::function<void()> m_job;
};

void Fire(Host& h, Loop loop)
{
    AEffect* effect = h.effect;
    switch (loop) {
    case Loop::FileDialog:
    case Loop::CustomDialog:
        // The host's slider on its user-interface thread: the dialog opens from the editor
        // window's messages.
        effect->setParameter(effect, kDialogParameter, 1.0f);
        break;
    case Loop::BoxFromIdle:
        // Set on the audio thread: the snapshot's failure is shown later, from idle.
        h.BeforeNextBlock([effect] { effect->setParameter(effect, 0, SnapshotParameter(kBrokenSnapshot)); });
        break;
    case Loop::BoxFromDispatcher: {
        effect->setParameter(effect, 0, SnapshotParameter(kBrokenSnapshot));
        char name[64] = {};
        effect->dispatcher(effect, effGetParamName, 0, 0, name, 0.0f);
        break;
    }
    }
}

void RunLoopRow(const LoopRow& row)
{
    Watchdog watchdog(kWatchdogMs, row.name);
    ScratchFolder folder;
    PluginCopy copy(folder.Path(std::string("Loop-") + row.name + ".dll"),
                    BuildSnapshotSchematic(0, DialogOf(row.loop)).archive);
    ASSERT_TRUE(copy.written);
    ASSERT_TRUE(copy.Load()) << "the copy did not load, or its free could not be poisoned";
    BusyLoops load(4);
    bool appeared = false, endedByItself = false;
    long long blocksWhileUp = 0;
    {
        Host h(copy);
        ASSERT_NE(nullptr, h.effect);
        ASSERT_TRUE(h.editorOpen);
        ASSERT_NE(nullptr, h.editor);
        std::atomic<bool> done{false};
        std::thread second([&] {
            const HWND w = WaitShownPluginWindow(WindowOf(row.loop), kAppearMs);
            appeared = w != nullptr;
            if (w) {
                const long long before = h.blocks;
                Sleep(DWORD(kUpBeforeClosingMs));
                blocksWhileUp = h.blocks - before;
                h.Close(row.closing, row.freeLibrary);
                std::printf("%s: the closing calls returned in %.1f ms\n", row.name, h.closeMs);
                std::fflush(stdout);
                endedByItself = GoneWithin(w, kEndsByItselfMs);
                // What is still up goes as a person cancels it, so that the row can end.
                for (HWND left : ShownPluginWindows(PluginWindow::AnyDialog))
                    PersonCloses(left);
            }
            done = true;
        });
        Fire(h, row.loop);
        Serve([&] { return done.load(); }, kWatchdogMs);
        second.join();
        // What the loop left posted runs now; the editor's window goes with the instance.
        Serve([&] { return !IsWindow(h.editor); }, kGoesMs);
        Serve([] { return false; }, 300);
        ASSERT_TRUE(appeared) << "the loop never came up";
        EXPECT_GT(blocksWhileUp, 0) << "the audio thread rendered nothing while the loop was up";
        EXPECT_TRUE(endedByItself) << "the loop stayed up after the instance was closed from another thread";
        EXPECT_FALSE(IsWindow(h.editor)) << "the editor's window outlived its closed instance";
        EXPECT_TRUE(h.idleStopped) << "the user-interface thread took no message for 10 s";
        if (row.freeLibrary)
            EXPECT_TRUE(copy.UnloadedWithin(kGoesMs)) << "the library stayed loaded after the loop had returned";
    }
    if (!row.freeLibrary) {
        copy.Free();
        EXPECT_TRUE(copy.UnloadedWithin(kGoesMs)) << "the library stayed loaded after the host freed it";
    }
}

void PrintTo(const LoopRow& row, std::ostream* out) { *out << row.name; }

class CloseFromAnotherThread : public testing::TestWithParam<LoopRow> {};

TEST_P(CloseFromAnotherThread, EndsTheLoopAndFreesNothingItStillReads)
{
    if (InTheChildRun(kChildVariable, kChildWaitMs))
        RunLoopRow(GetParam());
}

std::vector<LoopRow> LoopRows()
{
    const std::pair<const char*, Loop> loops[] = {
        {"FileDialog", Loop::FileDialog},
        {"CustomDialog", Loop::CustomDialog},
        {"BoxFromIdle", Loop::BoxFromIdle},
        {"BoxFromDispatcher", Loop::BoxFromDispatcher},
    };
    const std::pair<const char*, Closing> closings[] = {
        {"EditorCloseAndClose", Closing::EditorCloseAndClose},
        {"CloseAlone", Closing::CloseAlone},
    };
    // The rows keep pointers to their names: a deque never moves what it holds.
    static std::deque<std::string> names;
    std::vector<LoopRow> rows;
    for (const auto& l : loops)
        for (const auto& c : closings)
            for (bool free : {false, true}) {
                names.push_back(std::string(l.first) + "_" + c.first + (free ? "_FreeLibrary" : ""));
                rows.push_back({names.back().c_str(), l.second, c.second, free});
            }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(InsideALoop, CloseFromAnotherThread, testing::ValuesIn(LoopRows()),
                         [](const testing::TestParamInfo<LoopRow>& info) { return std::string(info.param.name); });

}  // namespace
