// A host closes an instance from inside one of the plug-in's own modal loops, through the
// plug-in entry: its user-interface thread serves a 30 ms timer, which drives the editor's
// idle while nothing is open and, once a loop of the instance is up, makes the host's
// closing calls from inside it: effEditClose; effEditClose and the host's window destroyed;
// those and effClose; or effClose alone with the host's window still there. An audio thread
// renders paced blocks until the host stops it, right before effClose. Freed memory is
// poisoned for the whole row, so a read of what the closing freed faults.
//
// The loops: the file and the custom dialog that a host parameter opens from the editor's
// window, the caption dialog of a hover action, a refusal's message box inside an editing
// gesture, a queued message shown by the host's idle call and by another dispatcher call,
// and an edit box's context menu. Boxes are the real ones here, not the tests' recorder.
// Closing the instance ends its loop without anyone's help and frees the instance once the
// loop has returned; the editor's close and the host's window alone leave the instance,
// whose loop a person then ends.
//
// A dialog fired again while it is open, once and by automation for two seconds: a person
// never sees two dialogs of the component at once, and none comes back once closed.
//
// An open asked for from another thread, again and again, while the posted one is taken from
// the list and its dialog made, under a CPU load: the window gets one posted open per dialog.
//
// Each row is a child process of this program; a watchdog ends a deadlock there.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "components/InstLeftOut.h"
#include "engine/PlayerApp.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "frontpanel/InstCustomDlg.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstFileDialog.h"
#include "frontpanel/VstWnd.h"
#include "platform/EditCtrl.h"
#include "platform/MessageBox.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/FreedMemory.h"
#include "tests/support/BusyLoops.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SnapshotSchematic.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr int kBlock = 512;
constexpr double kBlockMs = 1000.0 * kBlock / 44100.0;
constexpr UINT kTimerMs = 30;
// The loop stays up this long before the host closes, as a person would leave it.
constexpr double kUpBeforeClosingMs = 250.0;
// A loop whose instance closed ends by itself within this; a person ends the others after it.
constexpr double kEndsByItselfMs = 2000.0;
constexpr double kGiveUpMs = 8000.0;
constexpr DWORD kWatchdogMs = 25000;
constexpr unsigned kChildWaitMs = 60000;
const char kChildVariable[] = "RAVELBOX_CLOSING_IN_LOOP_CHILD";

VstIntPtr VSTCALLBACK VersionOnlyHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

template <typename T>
T* FindInRoot(CSynth* synth, bool (*fits)(T*) = nullptr)
{
    CInstArray& insts = synth->m_pRoot->GetSchematic()->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i)
        if (auto* inst = dynamic_cast<T*>(insts.GetAt(i)))
            if (!fits || fits(inst))
                return inst;
    return nullptr;
}

// The visible top-level windows of this thread of a window class: dialogs and boxes are
// "#32770", menus "#32768".
struct ClassSearch {
    const char* windowClass;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOfClass(HWND w, LPARAM param)
{
    auto* search = reinterpret_cast<ClassSearch*>(param);
    char name[16] = {};
    GetClassNameA(w, name, sizeof name);
    if (std::strcmp(name, search->windowClass) == 0 && IsWindowVisible(w))
        search->found.push_back(w);
    return TRUE;
}

std::vector<HWND> Shown(const char* windowClass)
{
    ClassSearch search{windowClass, {}};
    EnumThreadWindows(GetCurrentThreadId(), &CollectOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

constexpr char kDialogClass[] = "#32770";
constexpr char kMenuClass[] = "#32768";

// The host's window that it hands to the editor: a visible top-level window of its own, as
// a host's plug-in window is, so that what the editor owns goes with it.
class TopHostWindow : public CWnd {
public:
    TopHostWindow()
    {
        Create(nullptr, "host", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, RECT{40, 40, 700, 560}, nullptr, 0);
        ShowWindow(SW_SHOW);
        SetForegroundWindow(m_hWnd);
        UpdateWindow();
    }
};

// ---- The host ----

// An instance made through the entry from the snapshot schematic, its editor open in the
// host's window, the audio thread rendering, and the host's timer running.
class ClosingHost {
public:
    explicit ClosingHost(HostDialog dialog) : m_fixture(BuildSnapshotSchematic(0, dialog))
    {
        {
            ScopedSchematicFile file(m_fixture.archive);
            effect = RavelboxMain(&VersionOnlyHost);
        }
        if (!effect)
            return;
        synth = static_cast<VstSynth*>(static_cast<AudioEffect*>(effect->object))->m_pSynth;
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        effect->dispatcher(effect, effEditOpen, 0, 0, window.m_hWnd, 0.0f);
        wnd = EditorWindowOf(synth);
        if (wnd)
            RedrawWindow(wnd->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages();
        m_audio = std::thread([this] { Audio(); });
    }
    ~ClosingHost()
    {
        StopAudio();
        if (effect && !closed) {
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        }
    }
    void StopAudio()
    {
        m_stop = true;
        if (m_audio.joinable())
            m_audio.join();
    }
    // The host's calls that close the instance; the audio stops first, as a host stops it.
    void CloseInstance()
    {
        StopAudio();
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        closed = true;
    }

    AEffect* effect = nullptr;
    CSynth* synth = nullptr;
    CVstWnd* wnd = nullptr;
    TopHostWindow window;
    bool closed = false;

private:
    void Audio()
    {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        for (long long block = 0; !m_stop; ++block) {
            if (block % 8 == 1)
                SendMidi(effect, 0x90, 57, 100);
            if (block % 8 == 5)
                SendMidi(effect, 0x80, 57, 0);
            effect->processReplacing(effect, nullptr, outputs, kBlock);
            ::Sleep(DWORD(kBlockMs));
        }
    }

    SnapshotSchematic m_fixture;
    std::thread m_audio;
    std::atomic<bool> m_stop{false};
};

// ---- Closing from inside a loop ----

enum class Loop { FileDialog, CustomDialog, CaptionDialog, RefusalBox, BoxAtIdle, BoxAtDispatcherCall, EditMenu };
enum class Closing { EditorClose, EditorCloseAndHostWindow, EditorCloseHostWindowAndClose, CloseAlone };

struct CloseRow {
    const char* name;
    Loop loop;
    Closing closing;
};

bool ClosesTheInstance(Closing c) { return c == Closing::EditorCloseHostWindowAndClose || c == Closing::CloseAlone; }

// What the timer saw and did.
struct Timeline {
    ClosingHost* host = nullptr;
    Closing closing = Closing::EditorClose;
    const char* loopClass = kDialogClass;
    double upSince = 0.0;
    double closedAt = 0.0;        // the closing calls were made
    double endedAt = 0.0;         // no loop window left after them
    bool personEnded = false;     // a person had to end the loop
    size_t mostShown = 0;
    int instancesInLoop = -1;     // live instances right after the closing calls
};
Timeline g_line;

void EndAsAPerson(const std::vector<HWND>& shown)
{
    g_line.personEnded = true;
    if (g_line.loopClass == kMenuClass) {
        EndMenu();
        return;
    }
    for (HWND w : shown)
        PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void CALLBACK HostTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ClosingHost* host = g_line.host;
    if (!host)
        return;
    const std::vector<HWND> shown = Shown(g_line.loopClass);
    g_line.mostShown = std::max(g_line.mostShown, shown.size());
    const double now = NowMs();
    if (g_line.closedAt == 0.0) {
        if (shown.empty()) {
            g_line.upSince = 0.0;
            host->effect->dispatcher(host->effect, effEditIdle, 0, 0, nullptr, 0.0f);
            return;
        }
        if (g_line.upSince == 0.0)
            g_line.upSince = now;
        if (now - g_line.upSince < kUpBeforeClosingMs)
            return;
        // Inside the loop: the host closes.
        g_line.closedAt = now;
        if (g_line.closing != Closing::CloseAlone)
            host->effect->dispatcher(host->effect, effEditClose, 0, 0, nullptr, 0.0f);
        if (g_line.closing == Closing::EditorCloseAndHostWindow || g_line.closing == Closing::EditorCloseHostWindowAndClose)
            host->window.DestroyWindow();
        if (ClosesTheInstance(g_line.closing))
            host->CloseInstance();
        g_line.instancesInLoop = InstanceCount;
        return;
    }
    if (g_line.endedAt == 0.0 && shown.empty()) {
        g_line.endedAt = now;
        return;
    }
    // A loop that its instance's closing did not end; or, when the instance lives on, the
    // person who ends it.
    const double waited = now - g_line.closedAt;
    if (!shown.empty() && (ClosesTheInstance(g_line.closing) ? waited > kEndsByItselfMs : waited > kUpBeforeClosingMs))
        EndAsAPerson(shown);
}

void Fire(ClosingHost& h, Loop loop)
{
    switch (loop) {
    case Loop::FileDialog:
    case Loop::CustomDialog:
        // The host's slider on its user-interface thread: the dialog opens from the editor
        // window's messages.
        h.effect->setParameter(h.effect, kDialogParameter, 1.0f);
        break;
    case Loop::CaptionDialog:
        ClickActionIcon(h.wnd, FindInRoot<CInstLeftOut>(h.synth), 1);
        break;
    case Loop::RefusalBox: {
        // The left output picked up by its box and dropped past grid column 255.
        const POINT body = Body(FindInRoot<CInstLeftOut>(h.synth));
        MouseDown(h.wnd, body.x, body.y);
        MouseUp(h.wnd, CVstWnd::kSchematicZoom * 300, body.y);
        break;
    }
    case Loop::BoxAtIdle:
        // The broken snapshot's message waits for the next call of the host's thread: the
        // timer's idle call shows it.
        h.effect->setParameter(h.effect, 0, SnapshotParameter(kBrokenSnapshot));
        break;
    case Loop::BoxAtDispatcherCall: {
        h.effect->setParameter(h.effect, 0, SnapshotParameter(kBrokenSnapshot));
        char name[64] = {};
        h.effect->dispatcher(h.effect, effGetParamName, 0, 0, name, 0.0f);
        break;
    }
    case Loop::EditMenu: {
        auto* box = FindInRoot<CInstEdit>(h.synth, [](CInstEdit* e) { return e->GetEdit() && e->GetEdit()->HasWindow(); });
        ASSERT_NE(nullptr, box) << "no edit box has a control";
        // As a right click or the menu key asks for it; the host's loop delivers it.
        PostMessageA(box->GetEdit()->m_hWnd, WM_CONTEXTMENU, WPARAM(box->GetEdit()->m_hWnd), MAKELPARAM(-1, -1));
        break;
    }
    }
}

HostDialog DialogOf(Loop loop)
{
    return loop == Loop::FileDialog ? HostDialog::File : loop == Loop::CustomDialog ? HostDialog::Custom : HostDialog::None;
}

void RunCloseRow(const CloseRow& row)
{
    Watchdog watchdog(kWatchdogMs, row.name);
    MessageRecorder messages;
    {
        FreedMemoryWatch poison;
        ClosingHost h(DialogOf(row.loop));
        // From here on the boxes are the real ones.
        const MessageBoxHook recorder = SetMessageBoxHook(nullptr);
        ASSERT_NE(nullptr, h.effect);
        ASSERT_NE(nullptr, h.wnd);
        ASSERT_EQ(1, InstanceCount);
        g_line = Timeline{};
        g_line.host = &h;
        g_line.closing = row.closing;
        g_line.loopClass = row.loop == Loop::EditMenu ? kMenuClass : kDialogClass;
        const UINT_PTR timer = SetTimer(nullptr, 0, kTimerMs, &HostTimer);
        Fire(h, row.loop);
        const double deadline = NowMs() + kGiveUpMs;
        while (g_line.endedAt == 0.0 && NowMs() < deadline) {
            PumpMessages();
            ::Sleep(5);
        }
        // What the loop left behind runs out with the host's messages.
        for (const double until = NowMs() + 300; NowMs() < until;) {
            PumpMessages();
            ::Sleep(5);
        }
        KillTimer(nullptr, timer);
        g_line.host = nullptr;
        ASSERT_NE(0.0, g_line.closedAt) << "the loop did not come up";
        EXPECT_NE(0.0, g_line.endedAt) << "the loop did not end";
        EXPECT_EQ(1u, g_line.mostShown) << "windows of the loop at one time";
        if (ClosesTheInstance(row.closing)) {
            EXPECT_FALSE(g_line.personEnded) << "the loop outlived its instance until a person ended it";
            EXPECT_EQ(0, InstanceCount) << "the instance was not freed once its loop had returned";
        } else {
            EXPECT_EQ(1, InstanceCount);
            h.window.DestroyWindow();
            PumpMessages();
        }
        SetMessageBoxHook(recorder);
    }
    EXPECT_EQ(0, InstanceCount);
}

std::vector<CloseRow> CloseRows()
{
    const std::pair<const char*, Loop> loops[] = {
        {"FileDialog", Loop::FileDialog},       {"CustomDialog", Loop::CustomDialog},
        {"CaptionDialog", Loop::CaptionDialog}, {"RefusalBox", Loop::RefusalBox},
        {"BoxAtIdle", Loop::BoxAtIdle},         {"BoxAtDispatcherCall", Loop::BoxAtDispatcherCall},
        {"EditMenu", Loop::EditMenu},
    };
    const std::pair<const char*, Closing> closings[] = {
        {"EditorClose", Closing::EditorClose},
        {"EditorCloseAndHostWindow", Closing::EditorCloseAndHostWindow},
        {"EditorCloseHostWindowAndClose", Closing::EditorCloseHostWindowAndClose},
        {"CloseAlone", Closing::CloseAlone},
    };
    static std::vector<std::string> names;
    std::vector<CloseRow> rows;
    names.reserve(std::size(loops) * std::size(closings));
    for (const auto& l : loops)
        for (const auto& c : closings) {
            names.push_back(std::string(l.first) + "_" + c.first);
            rows.push_back({names.back().c_str(), l.second, c.second});
        }
    return rows;
}

class ClosingInsideALoop : public testing::TestWithParam<CloseRow> {};

TEST_P(ClosingInsideALoop, EndsTheLoopAndFreesNothingTheLoopStillReads)
{
    if (InTheChildRun(kChildVariable, kChildWaitMs))
        RunCloseRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ModalLoops, ClosingInsideALoop, testing::ValuesIn(CloseRows()),
                         [](const testing::TestParamInfo<CloseRow>& info) { return std::string(info.param.name); });

// ---- A dialog fired again while it is open ----

enum class Firing { AgainAfter300Ms, AutomatedForTwoSeconds };

struct AgainRow {
    const char* name;
    HostDialog dialog;
    Firing firing;
};

const AgainRow kAgainRows[] = {
    {"FileDialogAgainAfter300Ms", HostDialog::File, Firing::AgainAfter300Ms},
    {"CustomDialogAgainAfter300Ms", HostDialog::Custom, Firing::AgainAfter300Ms},
    {"FileDialogAutomatedForTwoSeconds", HostDialog::File, Firing::AutomatedForTwoSeconds},
    {"CustomDialogAutomatedForTwoSeconds", HostDialog::Custom, Firing::AutomatedForTwoSeconds},
};

// The host's timer on the user-interface thread, which the dialogs' loops serve: it counts
// the dialogs up at once and those that open, fires the trigger once more 300 ms after the
// first dialog came (in that row), and plays the person who closes each dialog after a
// quarter second once told to.
struct Watch {
    ClosingHost* host = nullptr;
    Firing firing = Firing::AgainAfter300Ms;
    bool personCloses = false;
    size_t mostShown = 0;
    int opened = 0;
    size_t lastShown = 0;
    double upSince = 0.0;
    double firstSeenAt = 0.0;
    bool firedAgain = false;
    int shownAfterTheSecond = -1;
};
Watch g_watch;

void CALLBACK WatchTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ClosingHost* host = g_watch.host;
    if (!host)
        return;
    const std::vector<HWND> shown = Shown(kDialogClass);
    const double now = NowMs();
    g_watch.mostShown = std::max(g_watch.mostShown, shown.size());
    if (shown.size() > g_watch.lastShown)
        g_watch.opened += int(shown.size() - g_watch.lastShown);
    g_watch.lastShown = shown.size();
    if (shown.empty()) {
        g_watch.upSince = 0.0;
        host->effect->dispatcher(host->effect, effEditIdle, 0, 0, nullptr, 0.0f);
        return;
    }
    if (g_watch.upSince == 0.0)
        g_watch.upSince = now;
    if (g_watch.firing == Firing::AgainAfter300Ms && g_watch.firstSeenAt == 0.0)
        g_watch.firstSeenAt = now;
    if (g_watch.firing == Firing::AgainAfter300Ms && !g_watch.firedAgain && now - g_watch.firstSeenAt >= 300.0) {
        g_watch.firedAgain = true;
        AEffect* effect = host->effect;
        std::thread([effect] { effect->setParameter(effect, kDialogParameter, 0.0f); }).join();
    }
    if (g_watch.firedAgain && g_watch.shownAfterTheSecond < 0 && now - g_watch.firstSeenAt >= 900.0) {
        g_watch.shownAfterTheSecond = int(shown.size());
        g_watch.personCloses = true;
    }
    if (g_watch.personCloses && now - g_watch.upSince > 250.0)
        for (HWND w : shown)
            PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Serves the host's messages for ms, or until `done` holds when it is given.
void ServeFor(double ms, bool (*done)() = nullptr)
{
    for (const double until = NowMs() + ms; NowMs() < until && !(done && done());) {
        PumpMessages();
        ::Sleep(2);
    }
}

void RunAgainRow(const AgainRow& row)
{
    Watchdog watchdog(kWatchdogMs, row.name);
    FreedMemoryWatch poison;
    ClosingHost h(row.dialog);
    ASSERT_NE(nullptr, h.effect);
    ASSERT_NE(nullptr, h.wnd);
    g_watch = Watch{};
    g_watch.host = &h;
    g_watch.firing = row.firing;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, &WatchTimer);
    AEffect* effect = h.effect;
    if (row.firing == Firing::AgainAfter300Ms) {
        // Set on a thread of the host's own: the dialog opens from the editor window's
        // messages, and the timer sets it again while it is open.
        std::thread([effect] { effect->setParameter(effect, kDialogParameter, 1.0f); }).join();
        // Until the timer has counted the dialogs up 600 ms after the second trigger.
        ServeFor(2500, [] { return g_watch.shownAfterTheSecond >= 0; });
        EXPECT_TRUE(g_watch.firedAgain) << "the dialog did not open";
        EXPECT_EQ(1, g_watch.shownAfterTheSecond) << "dialogs of the component up after the second trigger";
    } else {
        // The trigger moved by automation from 20 to 4,000 times a second, for two seconds,
        // while a person closes each dialog after a quarter second.
        g_watch.personCloses = true;
        std::atomic<bool> done{false};
        std::thread automation([&] {
            const double start = NowMs();
            for (int i = 0; NowMs() - start < 2000.0; ++i) {
                effect->setParameter(effect, kDialogParameter, float(i % 2));
                const double rate = 20.0 * std::pow(200.0, (NowMs() - start) / 2000.0);
                const double gapMs = 1000.0 / rate;
                if (gapMs >= 1.0)
                    ::Sleep(DWORD(gapMs));
                else if (i % int(1.0 / gapMs) == 0)
                    ::Sleep(1);
            }
            done = true;
        });
        while (!done) {
            PumpMessages();
            ::Sleep(1);
        }
        automation.join();
        // The dialog that the last triggers asked for may appear well after them on a busy
        // machine: it is waited for, up to the bound for a dialog to appear.
        const int openedByTheEnd = g_watch.opened;
        for (const double until = NowMs() + kGiveUpMs;
             Shown(kDialogClass).empty() && g_watch.opened == openedByTheEnd && NowMs() < until;) {
            PumpMessages();
            ::Sleep(2);
        }
        ServeFor(500);
        EXPECT_GE(g_watch.opened, 1) << "the storm opened no dialog";
    }
    // The person closes what is open; nothing comes back.
    g_watch.personCloses = true;
    ServeFor(600);
    const int openedBefore = g_watch.opened;
    ServeFor(1000);
    EXPECT_TRUE(Shown(kDialogClass).empty()) << "a dialog is left after the trigger stopped";
    EXPECT_EQ(openedBefore, g_watch.opened) << "a dialog opened again once the open one was closed";
    EXPECT_EQ(1u, g_watch.mostShown) << "dialogs of the component up at one time";
    KillTimer(nullptr, timer);
    g_watch.host = nullptr;
}

class DialogFiredAgain : public testing::TestWithParam<AgainRow> {};

TEST_P(DialogFiredAgain, NeverShowsTwoOfTheComponentAndLeavesNoneBehind)
{
    if (InTheChildRun(kChildVariable, kChildWaitMs))
        RunAgainRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ModalLoops, DialogFiredAgain, testing::ValuesIn(kAgainRows),
                         [](const testing::TestParamInfo<AgainRow>& info) { return std::string(info.param.name); });

// ---- Opens asked for while the posted one is taken and its dialog made ----

struct PostedRow {
    const char* name;
    HostDialog dialog;
    int dialogs; // how many times a dialog is opened and closed
};
constexpr DWORD kPostedWatchdogMs = 50000;

const PostedRow kPostedRows[] = {
    {"FileDialog", HostDialog::File, 6},
    {"CustomDialog", HostDialog::Custom, 8},
};

// The posted opens that the editor window's thread takes from its queue.
HWND g_editorWindow = nullptr;
std::atomic<int> g_postedOpensTaken{0};

LRESULT CALLBACK CountPostedOpens(int code, WPARAM removal, LPARAM param)
{
    const auto* msg = reinterpret_cast<const MSG*>(param);
    if (code == HC_ACTION && removal == PM_REMOVE && msg->message == CVstWnd::kOpenDialogMessage &&
        msg->hwnd == g_editorWindow)
        ++g_postedOpensTaken;
    return CallNextHookEx(nullptr, code, removal, param);
}

// The timer on the window's thread, which the dialog's loop serves: once the dialog is up,
// the asking thread stops, and the dialog is cancelled a little later.
struct PostedWatch {
    std::atomic<bool> asking{false};
    size_t mostShown = 0;
    double upSince = 0.0;
};
PostedWatch g_posted;

void CALLBACK PostedTimer(HWND, UINT, UINT_PTR, DWORD)
{
    const std::vector<HWND> shown = Shown(kDialogClass);
    g_posted.mostShown = std::max(g_posted.mostShown, shown.size());
    if (shown.empty())
        return;
    g_posted.asking = false;
    if (g_posted.upSince == 0.0)
        g_posted.upSince = NowMs();
    if (NowMs() - g_posted.upSince > 50.0)
        for (HWND w : shown)
            PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void RunPostedRow(const PostedRow& row)
{
    Watchdog watchdog(kPostedWatchdogMs, row.name);
    ClosingHost h(row.dialog);
    ASSERT_NE(nullptr, h.effect);
    ASSERT_NE(nullptr, h.wnd);
    CInst* component = row.dialog == HostDialog::File ? static_cast<CInst*>(FindInRoot<CInstFileDialog>(h.synth))
                                                      : static_cast<CInst*>(FindInRoot<CInstCustomDlg>(h.synth));
    ASSERT_NE(nullptr, component);
    g_editorWindow = h.wnd->m_hWnd;
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, &CountPostedOpens, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, &PostedTimer);
    BusyLoops load(4);
    int opened = 0, moreThanOnePosted = 0;
    for (int i = 0; i < row.dialogs; ++i) {
        g_posted.mostShown = 0;
        g_posted.upSince = 0.0;
        g_postedOpensTaken = 0;
        g_posted.asking = true;
        // The host's thread asks without a pause until the dialog is up.
        std::thread asker([&] {
            while (g_posted.asking)
                h.wnd->PostDialogOpen(component);
        });
        const double giveUpAt = NowMs() + kGiveUpMs;
        while (g_posted.asking && NowMs() < giveUpAt) {
            PumpMessages();
            ::Sleep(1);
        }
        g_posted.asking = false;
        asker.join();
        // What was posted before the asking stopped has been taken once this is quiet.
        ServeFor(200);
        if (g_posted.mostShown > 0)
            ++opened;
        if (g_postedOpensTaken > 1)
            ++moreThanOnePosted;
        EXPECT_TRUE(Shown(kDialogClass).empty()) << "a dialog is left after round " << i;
        EXPECT_GE(1u, g_posted.mostShown) << "dialogs of the component up at one time in round " << i;
    }
    KillTimer(nullptr, timer);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(row.dialogs, opened) << "rounds in which the dialog came up";
    EXPECT_EQ(0, moreThanOnePosted) << "rounds, of " << row.dialogs << ", in which an open asked for after the posted "
                                    << "one was taken was posted again instead of dropped";
    std::printf("%s: %d of %d dialogs came up, %d rounds posted more than one open\n", row.name, opened,
                row.dialogs, moreThanOnePosted);
}

class PostedDialogOpen : public testing::TestWithParam<PostedRow> {};

TEST_P(PostedDialogOpen, DropsWhatIsAskedForFromTheTakeToTheDialogsEnd)
{
    if (InTheChildRun(kChildVariable, kChildWaitMs))
        RunPostedRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ModalLoops, PostedDialogOpen, testing::ValuesIn(kPostedRows),
                         [](const testing::TestParamInfo<PostedRow>& info) { return std::string(info.param.name); });

}  // namespace
