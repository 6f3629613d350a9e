// Modal loops and the host's threads, through the plug-in entry with the editor open.
//
// A dialog that a host parameter opens, set on the host's user-interface thread, while the
// host's audio thread renders paced blocks and a third thread switches State snapshots. The
// host may hold a lock of its own around each block and take it in its user-interface timer,
// as many hosts do. While the dialog is open the audio thread renders on time, the switch
// applies at once, and the dialog ends by OK, Cancel or its close box with its kind's result.
//
// A refusal's message box raised by an editing gesture while a third thread switches
// snapshots: the switch applies while the box is up.
//
// Each case runs in a child process of this program; there a watchdog ends a deadlock.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "components/InstLeftOut.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "frontpanel/InstCustomDlg.h"
#include "frontpanel/InstFileDialog.h"
#include "frontpanel/RBCustomView.h"
#include "platform/MessageBox.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SnapshotSchematic.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr int kBlock = 512;
constexpr double kBlockMs = 1000.0 * kBlock / 44100.0;
// A block while a dialog is open may take this long on a loaded machine; one that waits for
// the dialog takes as long as the dialog is open.
constexpr double kLongestBlockMs = 20 * kBlockMs;
constexpr double kDialogOpenMs = 1000.0;
constexpr double kGiveUpMs = 4000.0;
constexpr double kPreRollMs = 300.0;
constexpr DWORD kWatchdogMs = 20000;
constexpr unsigned kChildWaitMs = 60000;
constexpr int kSwitchedTo = 3;  // its links differ from those of snapshot 0, the level as loaded
const char kChildVariable[] = "RAVELBOX_MODAL_LOOP_CHILD";

template <typename T>
T* FindInRoot(CSynth* synth)
{
    CInstArray& insts = synth->m_pRoot->GetSchematic()->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i)
        if (auto* inst = dynamic_cast<T*>(insts.GetAt(i)))
            return inst;
    return nullptr;
}

// The plug-in made through the entry from the snapshot schematic, its editor open in a frame
// of the host's window.
struct OpenInstance {
    explicit OpenInstance(HostDialog dialog) : fixture(BuildSnapshotSchematic(0, dialog))
    {
        {
            ScopedSchematicFile file(fixture.archive);
            instance = std::make_unique<EntryInstance>();
        }
        effect = instance->Effect();
        synth = effect ? instance->Synth() : nullptr;
        if (!synth)
            return;
        effect->dispatcher(effect, effEditOpen, 0, 0, frame.m_hWnd, 0.0f);
        wnd = EditorWindowOf(synth);
        if (wnd)
            wnd->UpdateWindow();
        PumpMessages();
    }
    ~OpenInstance()
    {
        if (effect)
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    bool Switched() { return RootLinkTexts(synth) == fixture.links[kSwitchedTo]; }

    SnapshotSchematic fixture;
    std::unique_ptr<EntryInstance> instance;
    EditorFrame frame{600, 450};
    AEffect* effect = nullptr;
    CSynth* synth = nullptr;
    CVstWnd* wnd = nullptr;
};

// A snapshot switch asked for on a thread of its own: whether it returned, and when.
class ThirdThreadSwitch {
public:
    void Start(AEffect* effect)
    {
        m_askedAt = NowMs();
        m_thread = std::thread([this, effect] {
            effect->setParameter(effect, 0, SnapshotParameter(kSwitchedTo));
            m_returnedAt = NowMs();
            m_returned = true;
        });
    }
    bool Started() const { return m_thread.joinable(); }
    bool Returned() const { return m_returned; }
    double TookMs() const { return m_returnedAt - m_askedAt; }
    double SinceAskedMs() const { return NowMs() - m_askedAt; }
    ~ThirdThreadSwitch()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
    double m_askedAt = 0.0;
    double m_returnedAt = 0.0;
    std::atomic<bool> m_returned{false};
};

// ---- A dialog opened by a host parameter ----

// The host's side: its audio thread renders paced blocks holding the host's lock around each
// one; its user-interface timer takes that lock (when the host has one) around the editor's
// idle call.
class Host {
public:
    Host(AEffect* effect, bool timerTakesLock) : m_effect(effect), m_timerTakesLock(timerTakesLock)
    {
        s_running = this;
        m_blocks.reserve(100000);
        m_audio = std::thread([this] { Render(); });
        m_timer = SetTimer(nullptr, 0, 20, &Host::OnTimer);
    }
    ~Host()
    {
        KillTimer(nullptr, m_timer);
        m_rendering = false;
        m_audio.join();
        s_running = nullptr;
    }
    // The longest block that ran while [from, to] and how many did.
    double LongestBlockMs(double from, double to, int* count)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        double longest = 0.0;
        *count = 0;
        for (const Block& b : m_blocks)
            if (b.start <= to && b.start + b.ms >= from) {
                longest = std::max(longest, b.ms);
                ++*count;
            }
        return longest;
    }

private:
    struct Block {
        double start;
        double ms;
    };
    void Render()
    {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        double next = NowMs();
        while (m_rendering) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                const double start = NowMs();
                m_effect->processReplacing(m_effect, nullptr, outputs, kBlock);
                m_blocks.push_back(Block{start, NowMs() - start});
            }
            next += kBlockMs;
            const double wait = next - NowMs();
            if (wait > 0)
                Sleep(DWORD(wait));
            else
                next = NowMs();
        }
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        Host* host = s_running;
        if (!host)
            return;
        std::unique_lock<std::mutex> lock(host->m_lock, std::defer_lock);
        if (host->m_timerTakesLock)
            lock.lock();
        host->m_effect->dispatcher(host->m_effect, effEditIdle, 0, 0, nullptr, 0.0f);
    }

    static Host* s_running;
    AEffect* m_effect;
    bool m_timerTakesLock;
    std::mutex m_lock;
    std::vector<Block> m_blocks;
    std::atomic<bool> m_rendering{true};
    std::thread m_audio;
    UINT_PTR m_timer = 0;
};
Host* Host::s_running = nullptr;

enum class Closing { Ok, Cancel, CloseBox };

struct DialogRow {
    const char* name;
    HostDialog dialog;
    Closing closing;
    bool hostLockInTimer;
};

const DialogRow kDialogRows[] = {
    {"FileDialogOk", HostDialog::File, Closing::Ok, true},
    {"FileDialogCancel", HostDialog::File, Closing::Cancel, true},
    {"FileDialogCloseBox", HostDialog::File, Closing::CloseBox, true},
    {"CustomDialogOk", HostDialog::Custom, Closing::Ok, true},
    {"CustomDialogCancel", HostDialog::Custom, Closing::Cancel, true},
    {"CustomDialogCloseBox", HostDialog::Custom, Closing::CloseBox, true},
    // A host without a lock of its own: no deadlock, but the audio thread's block would
    // still wait for the dialog.
    {"FileDialogOkHostWithoutLock", HostDialog::File, Closing::Ok, false},
    {"FileDialogCancelHostWithoutLock", HostDialog::File, Closing::Cancel, false},
    {"FileDialogCloseBoxHostWithoutLock", HostDialog::File, Closing::CloseBox, false},
    {"CustomDialogOkHostWithoutLock", HostDialog::Custom, Closing::Ok, false},
    {"CustomDialogCancelHostWithoutLock", HostDialog::Custom, Closing::Cancel, false},
    {"CustomDialogCloseBoxHostWithoutLock", HostDialog::Custom, Closing::CloseBox, false},
};

// What the case saw while the dialog was open.
struct WhileOpen {
    double openedAt = 0.0;
    double closedAt = 0.0;
    bool switchReturned = false;
    bool switched = false;
    std::string title;
    HWND owner = nullptr;
    SIZE outer = {};
    bool viewShowsTheComponent = false;
};

constexpr int kFileNameBox = 0x47C;
const char kEarlierPath[] = "C:\\earlier.txt";

void RunDialogCase(const DialogRow& row)
{
    Watchdog watchdog(kWatchdogMs, row.name);
    MessageRecorder messages;
    OpenInstance p(row.dialog);
    ASSERT_NE(nullptr, p.wnd);
    ASSERT_EQ(2, p.effect->numParams);
    auto* file = FindInRoot<CInstFileDialog>(p.synth);
    auto* custom = FindInRoot<CInstCustomDlg>(p.synth);
    ASSERT_TRUE(row.dialog == HostDialog::File ? file != nullptr : custom != nullptr);
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + "ravelbox-host-chosen.txt";
    CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (file)
        file->m_path = kEarlierPath;
    const HWND editorTop = GetAncestor(p.wnd->m_hWnd, GA_ROOT);

    WhileOpen seen;
    ThirdThreadSwitch switcher;
    {
        Host host(p.effect, row.hostLockInTimer);
        SendMidi(p.effect, 0x90, 57, 100);
        ModalScript script(
            [&] {
                HWND d = ShownDialog();
                seen.switchReturned = switcher.Returned();
                seen.switched = p.Switched();
                seen.title = TextOf(d);
                seen.owner = GetWindow(d, GW_OWNER);
                RECT r;
                GetWindowRect(d, &r);
                seen.outer = SIZE{r.right - r.left, r.bottom - r.top};
                seen.viewShowsTheComponent = custom && custom->m_pView && custom->m_pView->m_pDialogInst == custom;
                seen.closedAt = NowMs();
                switch (row.closing) {
                case Closing::Ok:
                    if (file)
                        SetDlgItemTextA(d, kFileNameBox, path.c_str());
                    PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    break;
                case Closing::Cancel:
                    PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    break;
                case Closing::CloseBox:
                    PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0);
                    break;
                }
            },
            [&] {
                if (!ShownDialog())
                    return false;
                if (!switcher.Started()) {
                    seen.openedAt = NowMs();
                    switcher.Start(p.effect);
                }
                const double open = NowMs() - seen.openedAt;
                return (open >= kDialogOpenMs && switcher.Returned()) || open >= kGiveUpMs;
            });
        // The blocks of a host without a dialog, for the figures.
        for (const double until = NowMs() + kPreRollMs; NowMs() < until;) {
            PumpMessages();
            Sleep(1);
        }
        // The host's slider on its user-interface thread.
        const double askedAt = NowMs();
        p.effect->setParameter(p.effect, kDialogParameter, 1.0f);
        const double deadline = NowMs() + 2 * kGiveUpMs;
        while ((!script.Ran() || ShownDialog()) && NowMs() < deadline) {
            PumpMessages();
            Sleep(1);
        }
        ASSERT_TRUE(script.Ran()) << "the dialog did not open";
        EXPECT_EQ(nullptr, ShownDialog()) << "the dialog did not close";
        int blocks = 0;
        const double longest = host.LongestBlockMs(seen.openedAt, seen.closedAt, &blocks);
        int blocksBefore = 0;
        const double longestBefore = host.LongestBlockMs(0.0, askedAt, &blocksBefore);
        std::printf("[ figures  ] %s: longest block while the dialog was open %.1f ms (a block is %.1f ms), %d "
                    "blocks in %.0f ms; before the parameter was set %.1f ms; the third thread's switch returned "
                    "after %.1f ms\n",
                    row.name, longest, kBlockMs, blocks, seen.closedAt - seen.openedAt, longestBefore,
                    switcher.Returned() ? switcher.TookMs() : -1.0);
        EXPECT_LT(longest, kLongestBlockMs) << "the audio thread waited for the dialog";
    }
    EXPECT_TRUE(seen.switchReturned) << "a snapshot switch waited for the dialog";
    EXPECT_TRUE(seen.switched) << "the switch did not apply while the dialog was open";
    EXPECT_EQ(editorTop, seen.owner) << "the editor owns the dialog";
    if (file) {
        EXPECT_EQ("Output File", seen.title);
        if (row.closing == Closing::Ok)
            EXPECT_EQ(0, lstrcmpiA(path.c_str(), file->GetString(0))) << file->GetString(0).GetString();
        else
            EXPECT_EQ(CString(kEarlierPath), file->GetString(0));
    } else {
        EXPECT_EQ(240, seen.outer.cx);
        EXPECT_EQ(160, seen.outer.cy);
        EXPECT_TRUE(seen.viewShowsTheComponent);
        EXPECT_EQ(nullptr, custom->m_pView) << "closing the dialog ends its view";
    }
    EXPECT_TRUE(p.Switched());
    DeleteFileA(path.c_str());
}

class HostParameterDialog : public testing::TestWithParam<DialogRow> {};

TEST_P(HostParameterDialog, TheAudioRendersASwitchAppliesAndTheDialogEndsWithItsResult)
{
    if (InTheChildRun(kChildVariable, kChildWaitMs))
        RunDialogCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ModalLoops, HostParameterDialog, testing::ValuesIn(kDialogRows),
                         [](const testing::TestParamInfo<DialogRow>& info) { return std::string(info.param.name); });

// ---- A refusal's message box inside an editing gesture ----

// The box stays up until a switch asked for meanwhile on a third thread has applied, or a
// while has passed; other texts go to the recorder.
struct HeldBox {
    OpenInstance* instance = nullptr;
    const char* text = nullptr;
    MessageBoxHook recorder = nullptr;
    bool raised = false;
    bool switchReturned = false;
    bool switchedWhileUp = false;
};
HeldBox g_box;

int HoldTheBox(const char* text, UINT type)
{
    if (std::strcmp(text, g_box.text) != 0 || g_box.raised)
        return g_box.recorder(text, type);
    g_box.raised = true;
    ThirdThreadSwitch switcher;
    switcher.Start(g_box.instance->effect);
    const double deadline = NowMs() + kGiveUpMs / 2;
    while (NowMs() < deadline && !(switcher.Returned() && g_box.instance->Switched()))
        Sleep(5);
    g_box.switchReturned = switcher.Returned();
    g_box.switchedWhileUp = g_box.instance->Switched();
    return IDOK;
}

enum class Gesture { MovePastTheGridsEnd, DeleteAnAudioOutput };

struct RefusalRow {
    const char* name;
    Gesture gesture;
    const char* refusal;
};

const RefusalRow kRefusalRows[] = {
    {"MovePastTheGridsEnd", Gesture::MovePastTheGridsEnd, "Error: a component cannot be moved past grid position 255"},
    {"DeleteAnAudioOutput", Gesture::DeleteAnAudioOutput,
     "Error: the audio outputs, the MIDI input and the mix-down cannot be deleted"},
};

void RunRefusalCase(const RefusalRow& row)
{
    Watchdog watchdog(kWatchdogMs, row.name);
    MessageRecorder messages;
    OpenInstance p(HostDialog::None);
    ASSERT_NE(nullptr, p.wnd);
    g_box = HeldBox{&p, row.refusal, SetMessageBoxHook(&HoldTheBox)};
    CInst* target = FindInRoot<CInstLeftOut>(p.synth);
    ASSERT_NE(nullptr, target);
    switch (row.gesture) {
    case Gesture::MovePastTheGridsEnd: {
        // The left output picked up by its box and dropped at grid column 300.
        const POINT body = Body(target);
        MouseDown(p.wnd, body.x, body.y);
        MouseUp(p.wnd, CVstWnd::kSchematicZoom * 300, body.y);
        break;
    }
    case Gesture::DeleteAnAudioOutput:
        ClickDelete(p.wnd, target);
        break;
    }
    PumpMessages();
    SetMessageBoxHook(g_box.recorder);
    ASSERT_TRUE(g_box.raised) << "the gesture raised no refusal";
    EXPECT_TRUE(g_box.switchReturned);
    EXPECT_TRUE(g_box.switchedWhileUp) << "the switch waited for the box to close";
    EXPECT_TRUE(p.Switched());
}

class RefusalBox : public testing::TestWithParam<RefusalRow> {};

TEST_P(RefusalBox, ASnapshotSwitchAppliesWhileTheBoxIsUp)
{
    if (InTheChildRun(kChildVariable, kChildWaitMs))
        RunRefusalCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ModalLoops, RefusalBox, testing::ValuesIn(kRefusalRows),
                         [](const testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

// ---- The caption dialog of the editor's hover action ----

// The caption icon opens the caption dialog inside the mouse message's walk: while it is
// open a switch asked for on a third thread applies; the dialog ends with Cancel.
TEST(CaptionDialog, ASnapshotSwitchAppliesWhileTheDialogIsOpen)
{
    if (!InTheChildRun(kChildVariable, kChildWaitMs))
        return;
    Watchdog watchdog(kWatchdogMs, "the caption dialog");
    MessageRecorder messages;
    OpenInstance p(HostDialog::None);
    ASSERT_NE(nullptr, p.wnd);
    CInst* target = FindInRoot<CInstLeftOut>(p.synth);
    ASSERT_NE(nullptr, target);
    ThirdThreadSwitch switcher;
    bool switchedWhileOpen = false;
    ModalScript script(
        [&] {
            switchedWhileOpen = p.Switched();
            PostMessageA(ShownDialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        },
        [&] {
            if (!ShownDialog())
                return false;
            if (!switcher.Started())
                switcher.Start(p.effect);
            return (switcher.Returned() && p.Switched()) || switcher.SinceAskedMs() > kGiveUpMs / 2;
        });
    ClickActionIcon(p.wnd, target, 1);
    ASSERT_TRUE(script.Ran()) << "no caption dialog opened";
    EXPECT_TRUE(switchedWhileOpen) << "the switch waited for the dialog to close";
    EXPECT_TRUE(p.Switched());
}

}  // namespace
