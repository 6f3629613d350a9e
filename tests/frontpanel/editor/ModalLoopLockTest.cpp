// Modal loops (the file dialog, the custom dialog and message boxes) against a host of the
// test's own, through the plug-in entry: a user-interface thread that opens the editor and
// runs a timer, an audio thread that renders paced 512-frame blocks, a thread for automation,
// and a "user" who finds the real dialog window on the display (or the message box, which a
// hook holds up like a person who reads it) and closes it with OK, Cancel or the close box.
// While a modal loop runs, nobody holds the engine lock or the GUI lock, the audio thread
// keeps its pace, a snapshot switch from a third thread applies, and a host that takes a lock
// of its own around each block and in its timer goes on. Each row is a child process with a
// watchdog, so a deadlock fails its row instead of hanging the program.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>
#include "catalogue/Registration.h"
#include "components/InstConv.h"
#include "components/InstConvIntToTrigger.h"
#include "components/InstFloatToInt.h"
#include "components/InstMidiCC.h"
#include "components/InstMultFloat.h"
#include "components/InstMultPoly.h"
#include "components/InstState.h"
#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/State.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "frontpanel/InstCustomDlg.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstFileDialog.h"
#include "frontpanel/VstWnd.h"
#include "platform/MessageBox.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/LevelLinks.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr int kBlockFrames = 512;
constexpr double kBlockMs = 1000.0 * kBlockFrames / 44100.0;
// A block that takes longer than this has waited for something it should not wait for.
constexpr double kLongestBlockMs = 20 * kBlockMs;
constexpr DWORD kSwitchWaitMs = 2000;
constexpr DWORD kAppearWaitMs = 8000;
constexpr DWORD kWatchdogMs = 15000;
constexpr DWORD kChildWaitMs = 90000;
constexpr DWORD kDeadlockExit = 0xDEAD;
const char kChildVariable[] = "RAVELBOX_MODAL_LOCK_CHILD";

bool InChild() { return GetEnvironmentVariableA(kChildVariable, nullptr, 0) > 0; }

// ---- What the child found, printed by the watchdog when the child hangs ----

std::mutex g_findingsLock;
std::string g_findings;

void Note(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(g_findingsLock);
    g_findings += text;
    g_findings += "\n";
}

// Where the host's threads wait, for the watchdog's report.
std::atomic<double> g_audioInBlockSince{0.0};
std::atomic<double> g_timerWaitsSince{0.0};

// Ends a row that hangs, with where each host thread waits and what was found so far.
std::string DeadlockReport()
{
    const double now = NowMs();
    const double block = g_audioInBlockSince.load(), timer = g_timerWaitsSince.load();
    std::string findings;
    {
        std::lock_guard<std::mutex> guard(g_findingsLock);
        findings = g_findings;
    }
    return "DEADLOCK: the row did not end within " + std::to_string(kWatchdogMs) +
           " ms (the user could not close the modal loop). The audio thread " +
           (block > 0 ? "has been inside one block for " + std::to_string(int(now - block)) + " ms"
                      : std::string("is between blocks")) +
           "; the host's timer on the user-interface thread " +
           (timer > 0 ? "has waited " + std::to_string(int(now - timer)) + " ms for the host's lock"
                      : std::string("is not waiting")) +
           ".\nFound so far:\n" + findings;
}

// Runs the test that calls it again as a child process and expects it to end well.
void RunThisTestInAChild()
{
    const ProgramResult child = RunTestsInChild(CurrentTestFilter(), {std::string(kChildVariable) + "=1"}, kChildWaitMs);
    ASSERT_TRUE(child.started) << child.err;
    ASSERT_FALSE(child.timedOut) << "the child did not end, not even by its watchdog";
    ASSERT_NE(kDeadlockExit, DWORD(child.exitCode)) << "the host deadlocked (the watchdog's report is above)";
    EXPECT_EQ(0u, DWORD(child.exitCode)) << "the child ended with 0x" << std::hex << DWORD(child.exitCode)
                                         << " (1: a check failed, printed above)";
}

// ---- The schematic ----

// Root list order, which is also the order of the snapshots' positions.
enum RootIndex {
    kMidi, kNotes, kMono, kLeft, kRight, kMultA,
    kSwitchParam, kSwitchName, kEight, kScale, kToInt, kState,
    kFileParam, kFileName, kFileConv, kFileDlg, kPathBox,
    kPanelParam, kPanelName, kPanelConv, kPanelDlg, kWidth, kHeight, kGrid,
    kTypedBox, kTypedConv, kTypedDlg,
    kCc, kCcNumber, kCcConv, kMidiDlg,
    kChainParam, kChainName, kChainConv, kChainFile, kChainString, kChainDlg,
    kRootCount
};

constexpr int kSnapshots = 4;
constexpr int kBrokenSnapshot = 3;  // its stored link after the kept ones names no component
constexpr BYTE kMissingId = 250;
constexpr int kControllerNumber = 20;
const char kUnchangedPath[] = "C:\\earlier.txt";
const char kUnchangedBox[] = "none";

// The editor shows the voice, the box that is typed into and the components that the
// gestures take; everything else stands outside its view.
POINT PlaceOf(int index)
{
    switch (index) {
    case kMidi: return {2, 2};
    case kNotes: return {2, 14};
    case kMono: return {30, 14};
    case kLeft: return {44, 8};
    case kRight: return {44, 20};
    case kMultA: return {16, 8};
    case kTypedBox: return {2, 30};
    default: return {LONG(70 + 12 * (index % 10)), LONG(2 + 8 * (index / 10))};
    }
}
POINT SnapshotPlace(int k, int index)
{
    POINT p = PlaceOf(index);
    if (index == kMultA)
        p.y += 2 * k;
    return p;
}

// What every snapshot keeps: the voice's ends and every road to a State, a dialog or a box.
const LinkRow kKeptLinks[] = {
    {kMidi, 0, kNotes, 0}, {kMono, 0, kLeft, 0}, {kMono, 0, kRight, 0},
    {kSwitchName, 0, kSwitchParam, CInstEditFloatPreset::kNameInput}, {kSwitchParam, 0, kScale, 0},
    {kEight, 0, kScale, 1}, {kScale, 0, kToInt, 0}, {kToInt, 0, kState, 0},
    {kFileName, 0, kFileParam, CInstEditFloatPreset::kNameInput}, {kFileParam, 0, kFileConv, 0},
    {kFileConv, 0, kFileDlg, CInstFileDialog::kTriggerInput}, {kFileDlg, 0, kPathBox, 0},
    {kPanelName, 0, kPanelParam, CInstEditFloatPreset::kNameInput}, {kPanelParam, 0, kPanelConv, 0},
    {kPanelConv, 0, kPanelDlg, CInstCustomDlg::kOpenInput}, {kWidth, 0, kPanelDlg, CInstCustomDlg::kWidthInput},
    {kHeight, 0, kPanelDlg, CInstCustomDlg::kHeightInput}, {kGrid, 0, kPanelDlg, CInstCustomDlg::kGridSizeInput},
    {kTypedBox, 0, kTypedConv, 0}, {kTypedConv, 0, kTypedDlg, CInstFileDialog::kTriggerInput},
    {kMidi, 0, kCc, 0}, {kCcNumber, 0, kCc, 1}, {kCc, 0, kCcConv, 0},
    {kCcConv, 0, kMidiDlg, CInstCustomDlg::kOpenInput}, {kWidth, 0, kMidiDlg, CInstCustomDlg::kWidthInput},
    {kHeight, 0, kMidiDlg, CInstCustomDlg::kHeightInput}, {kGrid, 0, kMidiDlg, CInstCustomDlg::kGridSizeInput},
    {kChainName, 0, kChainParam, CInstEditFloatPreset::kNameInput}, {kChainParam, 0, kChainConv, 0},
    {kChainConv, 0, kChainFile, CInstFileDialog::kTriggerInput}, {kChainFile, 0, kChainString, 0},
    {kChainString, 0, kChainDlg, CInstCustomDlg::kOpenInput}, {kWidth, 0, kChainDlg, CInstCustomDlg::kWidthInput},
    {kHeight, 0, kChainDlg, CInstCustomDlg::kHeightInput}, {kGrid, 0, kChainDlg, CInstCustomDlg::kGridSizeInput},
};

// The voice between the velocities and the mix-down: straight, or through a multiplier.
std::vector<LinkRow> VoicePath(int k)
{
    const int vel = CInstNoteToGF::kVelOutput;
    if (k == 1)
        return {{kNotes, vel, kMultA, 0}, {kNotes, vel, kMultA, 1}, {kMultA, 0, kMono, 0}};
    return {{kNotes, vel, kMono, 0}};
}

std::vector<LinkRow> SnapshotLinks(int k)
{
    std::vector<LinkRow> rows(std::begin(kKeptLinks), std::end(kKeptLinks));
    if (k == kBrokenSnapshot)
        return rows;
    for (const LinkRow& row : VoicePath(k))
        rows.push_back(row);
    return rows;
}

CInstEdit* Box(SchematicBuilder& b, const char* key, const char* text)
{
    auto* box = b.Add<CInstEdit>(b.Root(), ToolboxRecord(key));
    box->m_text = text;
    return box;
}

ArchiveBytes ModalSchematic()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    CInstModule* root = b.Root();
    VelocityChain chain = BuildVoiceEnds(b);
    CInst* insts[kRootCount] = {chain.midi, chain.notes, chain.mono, chain.left, chain.right};
    auto param = [&] { return b.Add<CInstEditFloatPreset>(root, TableRecord(CInstEditFloatPreset::kTypeId)); };
    auto toTrigger = [&] { return b.Add<CInstConv>(root, TableRecord(29)); };  // ConvFloatToTrigger
    insts[kMultA] = b.Add<CInstMultPoly>(root, ToolboxRecord("Mult"));
    insts[kSwitchParam] = param();
    insts[kSwitchName] = Box(b, "EditSmallString", "Switch");
    insts[kEight] = AddNumberBox(b, float(8));
    insts[kScale] = b.Add<CInstMultFloat>(root, ToolboxRecord("MultFloat"));
    insts[kToInt] = b.Add<CInstFloatToInt>(root, TableRecord(CInstFloatToInt::kTypeId));
    auto* state = b.Add<CInstState>(root, ToolboxRecord("State"));
    insts[kState] = state;
    insts[kFileParam] = param();
    insts[kFileName] = Box(b, "EditSmallString", "File");
    insts[kFileConv] = toTrigger();
    insts[kFileDlg] = b.Add<CInstFileDialog>(root, TableRecord(CInstFileDialog::kTypeId));
    insts[kPathBox] = Box(b, "EditSmallString", kUnchangedBox);
    insts[kPanelParam] = param();
    insts[kPanelName] = Box(b, "EditSmallString", "Panel");
    insts[kPanelConv] = toTrigger();
    insts[kPanelDlg] = b.Add<CInstCustomDlg>(root, TableRecord(CInstCustomDlg::kTypeId));
    insts[kWidth] = AddNumberBox(b, 40.0f);
    insts[kHeight] = AddNumberBox(b, 30.0f);
    CInstEdit* grid = Box(b, "EditSmallInt", "8");
    grid->m_nValue = 8;
    insts[kGrid] = grid;
    insts[kTypedBox] = AddNumberBox(b, 0.0f);
    insts[kTypedConv] = toTrigger();
    insts[kTypedDlg] = b.Add<CInstFileDialog>(root, TableRecord(CInstFileDialog::kTypeId));
    insts[kCc] = b.Add<CInstMidiCC>(root, TableRecord(CInstMidiCC::kTypeId));
    CInstEdit* number = Box(b, "EditSmallInt", std::to_string(kControllerNumber).c_str());
    number->m_nValue = kControllerNumber;
    insts[kCcNumber] = number;
    insts[kCcConv] = b.Add<CInstConvIntToTrigger>(root, TableRecord(67));
    insts[kMidiDlg] = b.Add<CInstCustomDlg>(root, TableRecord(CInstCustomDlg::kTypeId));
    insts[kChainParam] = param();
    insts[kChainName] = Box(b, "EditSmallString", "Chain");
    insts[kChainConv] = toTrigger();
    insts[kChainFile] = b.Add<CInstFileDialog>(root, TableRecord(CInstFileDialog::kTypeId));
    insts[kChainString] = b.Add<CInstConv>(root, TableRecord(85));  // ConvStringToTrigger
    insts[kChainDlg] = b.Add<CInstCustomDlg>(root, TableRecord(CInstCustomDlg::kTypeId));

    BYTE ids[kRootCount] = {};
    for (int i = 0; i < kRootCount; ++i) {
        const POINT p = PlaceOf(i);
        insts[i]->m_x = BYTE(p.x);
        insts[i]->m_y = BYTE(p.y);
        ids[i] = insts[i]->instId;
    }
    // The level as loaded is snapshot 0's, the State's current index; the voice's ends are
    // linked already.
    for (const LinkRow& row : SnapshotLinks(0))
        if (std::get<2>(row) != kNotes && std::get<0>(row) != kMono)
            b.Link(insts[std::get<0>(row)], std::get<1>(row), insts[std::get<2>(row)], std::get<3>(row));
    for (int k = 0; k < kSnapshots; ++k) {
        auto* s = new CState;
        auto add = [&](BYTE start, int out, BYTE end, int in) { StoreLink(*s, start, out, end, in); };
        for (const LinkRow& row : kKeptLinks)
            add(ids[std::get<0>(row)], std::get<1>(row), ids[std::get<2>(row)], std::get<3>(row));
        if (k == kBrokenSnapshot)
            add(ids[kNotes], CInstNoteToGF::kVelOutput, kMissingId, 0);
        for (const LinkRow& row : VoicePath(k))
            add(ids[std::get<0>(row)], std::get<1>(row), ids[std::get<2>(row)], std::get<3>(row));
        for (int i = 0; i < kRootCount; ++i) {
            const POINT p = SnapshotPlace(k, i);
            s->m_posX[i] = BYTE(p.x);
            s->m_posY[i] = BYTE(p.y);
        }
        s->m_posCount = kRootCount;
        state->m_states.Add(s);
    }
    state->m_currentIndex = 0;
    return WriteSchematicArchive(root, InstrumentHeader(false));
}

// ---- Message boxes held up like a person who reads them ----

struct ShownBox {
    std::string text;
    DWORD thread = 0;
    bool engineLockHeld = false;  // by the thread that shows the box
    bool guiLockHeld = false;     // by anyone, for the time another thread tried to take it
};

// Whether another thread finds the GUI lock taken for the whole of `ms`.
bool GuiLockHeldFor(DWORD ms)
{
    bool taken = false;
    std::thread([&] {
        const double until = NowMs() + ms;
        while (NowMs() < until) {
            if (GuiMutex().try_lock()) {
                GuiMutex().unlock();
                taken = true;
                return;
            }
            ::Sleep(1);
        }
    }).join();
    return !taken;
}

class HeldBoxes {
public:
    static HeldBoxes& Get()
    {
        static HeldBoxes boxes;
        return boxes;
    }
    // From now on every box is recorded, and the first whose text starts with the prefix is
    // held until Release, serving its thread's messages as a box does.
    void Install(const char* heldPrefix)
    {
        ResetEvent(m_up);
        ResetEvent(m_release);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_shown.clear();
            m_heldPrefix = heldPrefix;
        }
        m_previous = SetMessageBoxHook(&Show);
    }
    void Uninstall() { SetMessageBoxHook(m_previous); }
    bool WaitUp(DWORD ms) { return WaitForSingleObject(m_up, ms) == WAIT_OBJECT_0; }
    void Release() { SetEvent(m_release); }
    bool WaitDown(DWORD ms) { return WaitForSingleObject(m_down, ms) == WAIT_OBJECT_0; }
    std::vector<ShownBox> Shown()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_shown;
    }

private:
    HeldBoxes()
        : m_up(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_release(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          m_down(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
    }
    static int Show(const char* text, UINT type)
    {
        HeldBoxes& self = Get();
        ShownBox box;
        box.text = text;
        box.thread = GetCurrentThreadId();
        box.engineLockHeld = EngineMutex.IsHeldByCallingThread();
        box.guiLockHeld = GuiLockHeldFor(300);
        Note("box \"%s\" shown on thread %lu, engine lock %s by it, GUI lock %s", text, box.thread,
             box.engineLockHeld ? "HELD" : "not held", box.guiLockHeld ? "HELD" : "free");
        bool held = false;
        {
            std::lock_guard<std::mutex> guard(self.m_lock);
            self.m_shown.push_back(box);
            held = box.text.rfind(self.m_heldPrefix, 0) == 0;
        }
        const bool first = held && WaitForSingleObject(self.m_up, 0) != WAIT_OBJECT_0;
        if (first) {
            ResetEvent(self.m_down);
            SetEvent(self.m_up);
            // The box's own modal loop: the thread's messages go on while it is up.
            const double until = NowMs() + 15000;
            while (NowMs() < until) {
                if (MsgWaitForMultipleObjects(1, &self.m_release, FALSE, 20, QS_ALLINPUT) == WAIT_OBJECT_0)
                    break;
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
            }
            SetEvent(self.m_down);
        }
        UINT buttons = type & 0x0F;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
    }
    HANDLE m_up, m_release, m_down;
    std::mutex m_lock;
    std::vector<ShownBox> m_shown;
    std::string m_heldPrefix;
    MessageBoxHook m_previous = nullptr;
};

// ---- The host ----

struct Block {
    double start, end;
};

enum class HostLock { None, AroundBlocksAndInTimer };

class ModalHost;
ModalHost* g_host = nullptr;

class ModalHost {
public:
    explicit ModalHost(HostLock lock) : m_hostLock(lock == HostLock::AroundBlocksAndInTimer)
    {
        {
            ScopedSchematicFile file(m_archive);
            m_instance = std::make_unique<EntryInstance>();
        }
        effect = m_instance->Effect();
        if (!effect)
            return;
        synth = m_instance->Synth();
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        effect->dispatcher(effect, effEditOpen, 0, 0, m_frame.m_hWnd, 0.0f);
        wnd = EditorWindowOf(synth);
        if (wnd) {
            RedrawWindow(wnd->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            PumpMessages();
        }
        switchParam = Param("Switch");
        g_host = this;
        m_timer = SetTimer(nullptr, 0, 25, &Timer);
        m_audio = std::thread([this] { Audio(); });
    }
    ~ModalHost()
    {
        StopAudio();
        if (m_timer)
            KillTimer(nullptr, m_timer);
        g_host = nullptr;
        if (effect)
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    void StopAudio()
    {
        m_stop = true;
        if (m_audio.joinable())
            m_audio.join();
    }
    CSchematic* Level() { return synth->m_pRoot->GetSchematic(); }
    CInst* Root(int index) { return Level()->m_insts.GetAt(index); }
    template <typename T>
    T* RootAs(int index)
    {
        return dynamic_cast<T*>(Root(index));
    }
    // The host parameter whose name the schematic gives, or -1.
    int Param(const char* name)
    {
        for (int i = 0; i < effect->numParams; ++i) {
            char text[64] = {};
            effect->dispatcher(effect, effGetParamName, i, 0, text, 0.0f);
            if (std::string(text) == name)
                return i;
        }
        return -1;
    }
    // Runs the job on the audio thread right before its next block, inside the host's lock
    // when the host has one.
    void BeforeNextBlock(std::function<void()> job)
    {
        std::lock_guard<std::mutex> guard(m_jobLock);
        m_job = std::move(job);
    }
    // The longest block that ran at some time between the two moments; a block still under
    // way counts up to now.
    double LongestBlockBetween(double from, double to)
    {
        double longest = 0.0;
        std::lock_guard<std::mutex> guard(m_blocksLock);
        for (const Block& b : m_blocks)
            if (b.end >= from && b.start <= to)
                longest = std::max(longest, b.end - b.start);
        const double since = g_audioInBlockSince.load();
        if (since > 0 && since <= to)
            longest = std::max(longest, NowMs() - since);
        return longest;
    }
    long long Blocks() const { return m_blockCount; }
    // Lets the user-interface thread serve its messages (the host's message loop) until the
    // event is set.
    static void ServeUntil(HANDLE event)
    {
        while (MsgWaitForMultipleObjects(1, &event, FALSE, 20, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }

    AEffect* effect = nullptr;
    CSynth* synth = nullptr;
    CVstWnd* wnd = nullptr;
    int switchParam = -1;  // looked up before anything runs: a name asked for later may wait

private:
    static void CALLBACK Timer(HWND, UINT, UINT_PTR, DWORD)
    {
        ModalHost* host = g_host;
        if (!host)
            return;
        if (host->m_hostLock) {
            // The host looks at what its audio side left, under its own lock.
            g_timerWaitsSince = NowMs();
            std::lock_guard<std::mutex> guard(host->m_lock);
            g_timerWaitsSince = 0.0;
        }
        host->effect->dispatcher(host->effect, effEditIdle, 0, 0, nullptr, 0.0f);
    }
    void Audio()
    {
        std::vector<float> left(kBlockFrames), right(kBlockFrames);
        float* outputs[2] = {left.data(), right.data()};
        double next = NowMs();
        for (long long block = 0; !m_stop; ++block) {
            const double start = NowMs();
            g_audioInBlockSince = start;
            {
                std::unique_lock<std::mutex> guard(m_lock, std::defer_lock);
                if (m_hostLock)
                    guard.lock();
                std::function<void()> job;
                {
                    std::lock_guard<std::mutex> jobGuard(m_jobLock);
                    job.swap(m_job);
                }
                if (job)
                    job();
                if (block % 16 == 1)
                    SendMidi(effect, 0x90, 48 + int(block / 16 % 24), 100);
                if (block % 16 == 9)
                    SendMidi(effect, 0x80, 48 + int(block / 16 % 24), 0);
                effect->processReplacing(effect, nullptr, outputs, kBlockFrames);
            }
            const double end = NowMs();
            g_audioInBlockSince = 0.0;
            {
                std::lock_guard<std::mutex> guard(m_blocksLock);
                m_blocks.push_back({start, end});
            }
            ++m_blockCount;
            next += kBlockMs;
            if (next < NowMs())
                next = NowMs();
            while (NowMs() < next && !m_stop)
                ::Sleep(1);
        }
    }

    ArchiveBytes m_archive = ModalSchematic();
    std::unique_ptr<EntryInstance> m_instance;
    EditorFrame m_frame{440, 400};
    bool m_hostLock;
    std::mutex m_lock;  // the host's own
    UINT_PTR m_timer = 0;
    std::thread m_audio;
    std::atomic<bool> m_stop{false};
    std::mutex m_jobLock;
    std::function<void()> m_job;
    std::mutex m_blocksLock;
    std::vector<Block> m_blocks;
    std::atomic<long long> m_blockCount{0};
};

// The root level's links as (start index, output, end index, input) by root list index,
// in sorted order.
std::vector<LinkRow> RootLinks(ModalHost& h)
{
    std::vector<LinkRow> rows = LevelLinkRows(h.Level());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool LevelIsSnapshot(ModalHost& h, int k)
{
    std::vector<LinkRow> wanted = SnapshotLinks(k);
    std::sort(wanted.begin(), wanted.end());
    const std::vector<LinkRow> links = RootLinks(h);
    const int y = h.Root(kMultA)->m_y;
    if (links == wanted && y == SnapshotPlace(k, kMultA).y)
        return true;
    Note("the level is not snapshot %d's: %d links of %d wanted, the multiplier at y %d of %d", k, int(links.size()),
         int(wanted.size()), y, int(SnapshotPlace(k, kMultA).y));
    return false;
}

// ---- The user in front of the display ----

enum class Modal { FileDialog, PanelDialog, CaptionDialog, MessageBox };
enum class Close { Ok, Cancel, CloseBox };

const char* Name(Modal m)
{
    switch (m) {
    case Modal::FileDialog: return "file dialog";
    case Modal::PanelDialog: return "custom dialog";
    case Modal::CaptionDialog: return "caption dialog";
    default: return "message box";
    }
}
const char* Name(Close c) { return c == Close::Ok ? "OK" : c == Close::Cancel ? "Cancel" : "the close box"; }

struct DialogSearch {
    Modal modal;
    HWND found = nullptr;
};

BOOL CALLBACK FindDialog(HWND w, LPARAM param)
{
    auto* search = reinterpret_cast<DialogSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[16] = {}, title[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, title, sizeof title);
    if (pid != GetCurrentProcessId() || std::string(cls) != "#32770" || !IsWindowVisible(w))
        return TRUE;
    const Modal kind = std::string(title) == "Output File"            ? Modal::FileDialog
                       : std::string(title) == "Component Properties" ? Modal::CaptionDialog
                                                                      : Modal::PanelDialog;
    if (kind == search->modal) {
        search->found = w;
        return FALSE;
    }
    return TRUE;
}

// The process's visible dialog window of the kind, or null.
HWND FindShown(Modal modal)
{
    DialogSearch search{modal};
    EnumWindows(&FindDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A file that the file dialog may confirm.
std::string ChosenPath()
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + "ravelbox-modal-" + std::to_string(GetCurrentProcessId()) + ".txt";
    CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return path;
}

struct Step {
    Modal modal;
    Close close;
    int snapshot;  // the switch that a third thread asks for while the modal loop runs
};

struct StepFound {
    bool appeared = false;
    double openedAt = 0.0, closedAt = 0.0;
    bool engineLockFree = false;
    bool guiLockFree = false;
    double switchMs = -1.0;  // how long the switch took, when it returned in time
    bool switchApplied = false;
    double switchTotalMs = -1.0;  // when it returned at last
    bool closed = false;
    bool appliedOnceClosed = false;
    double longestBlockMs = 0.0;
};

// Closes the dialog window as a person does, from this thread.
void CloseDialog(HWND dialog, Modal modal, Close close, const std::string& path)
{
    switch (close) {
    case Close::Ok:
        if (modal == Modal::FileDialog) {
            constexpr int kFileNameBox = 0x47C;
            DWORD_PTR answer = 0;
            SendMessageTimeoutA(GetDlgItem(dialog, kFileNameBox), WM_SETTEXT, 0, LPARAM(path.c_str()), SMTO_NORMAL,
                                3000, &answer);
        }
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
        break;
    case Close::Cancel:
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
        break;
    case Close::CloseBox:
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

// One modal loop met by the user: waits for it, keeps it up while it checks the locks and a
// third thread switches a snapshot, then closes it.
StepFound MeetModal(ModalHost& h, const Step& step, const std::string& path)
{
    StepFound f;
    HWND dialog = nullptr;
    const double askedAt = NowMs();
    if (step.modal == Modal::MessageBox) {
        f.appeared = HeldBoxes::Get().WaitUp(kAppearWaitMs);
    } else {
        while (!(dialog = FindShown(step.modal)) && NowMs() - askedAt < kAppearWaitMs)
            ::Sleep(20);
        f.appeared = dialog != nullptr;
    }
    if (!f.appeared) {
        Note("the %s did not appear within %lu ms", Name(step.modal), kAppearWaitMs);
        return f;
    }
    f.openedAt = NowMs();
    Note("the %s is open", Name(step.modal));
    ::Sleep(300);
    f.engineLockFree = EngineMutex.Lock(1500);
    if (f.engineLockFree)
        EngineMutex.Unlock();
    f.guiLockFree = !GuiLockHeldFor(1000);
    Note("while it is open: the engine lock %s, the GUI lock %s", f.engineLockFree ? "free" : "HELD for 1.5 s",
         f.guiLockFree ? "free" : "HELD for 1 s");

    const int switchParam = h.switchParam;
    HANDLE switched = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<double> switchEnd{0.0};
    const double switchStart = NowMs();
    std::thread third([&] {
        h.effect->setParameter(h.effect, switchParam, float(step.snapshot) / 8.0f);
        switchEnd = NowMs();
        SetEvent(switched);
    });
    if (WaitForSingleObject(switched, kSwitchWaitMs) == WAIT_OBJECT_0) {
        f.switchMs = switchEnd - switchStart;
        f.switchApplied = LevelIsSnapshot(h, step.snapshot);
        Note("a switch to snapshot %d from a third thread returned after %.0f ms, %s", step.snapshot, f.switchMs,
             f.switchApplied ? "applied" : "NOT applied");
    } else {
        Note("a switch to snapshot %d from a third thread did NOT return within %lu ms", step.snapshot,
             kSwitchWaitMs);
    }
    ::Sleep(200);
    f.longestBlockMs = h.LongestBlockBetween(f.openedAt, NowMs());
    Note("longest block so far with it open: %.1f ms", f.longestBlockMs);

    if (step.modal == Modal::MessageBox) {
        HeldBoxes::Get().Release();
        f.closed = HeldBoxes::Get().WaitDown(5000);
    } else {
        CloseDialog(dialog, step.modal, step.close, path);
        const double closing = NowMs();
        while (IsWindow(dialog) && IsWindowVisible(dialog) && NowMs() - closing < 5000)
            ::Sleep(10);
        f.closed = !IsWindow(dialog) || !IsWindowVisible(dialog);
    }
    f.closedAt = NowMs();
    f.longestBlockMs = h.LongestBlockBetween(f.openedAt, f.closedAt);
    Note("the %s %s with %s; longest block while it was open: %.1f ms", Name(step.modal),
         f.closed ? "closed" : "did NOT close", Name(step.close), f.longestBlockMs);
    third.join();
    f.switchTotalMs = switchEnd - switchStart;
    if (f.switchMs < 0 || !f.switchApplied) {
        f.appliedOnceClosed = LevelIsSnapshot(h, step.snapshot);
        Note("the switch returned at last after %.0f ms; once the %s closed the level %s snapshot %d's",
             f.switchTotalMs, Name(step.modal), f.appliedOnceClosed ? "is" : "is still not", step.snapshot);
    }
    CloseHandle(switched);
    return f;
}

void ExpectStep(const Step& step, const StepFound& f, const std::string& row)
{
    const std::string what = row + ", " + Name(step.modal);
    ASSERT_TRUE(f.appeared) << what << ": never appeared";
    EXPECT_TRUE(f.closed) << what << ": did not close with " << Name(step.close);
    EXPECT_TRUE(f.engineLockFree) << what << ": the engine lock stayed held while it was open";
    EXPECT_TRUE(f.guiLockFree) << what << ": the GUI lock stayed held while it was open";
    EXPECT_LE(f.longestBlockMs, kLongestBlockMs) << what << ": the audio thread's longest block while it was open";
    EXPECT_GE(f.switchMs, 0.0) << what << ": a snapshot switch from a third thread waited "
                               << f.switchTotalMs << " ms, until it closed";
    EXPECT_TRUE(f.switchApplied || f.switchMs < 0)
        << what << ": the switch returned after " << f.switchMs << " ms, but the level became its snapshot "
        << (f.appliedOnceClosed ? "only once the modal loop had closed" : "neither while the modal loop ran nor right after");
}

// ---- How the modal loop is fired ----

enum class Fire {
    UiThreadParameter,      // setParameter on the host's user-interface thread
    AutomationThread,       // setParameter on a thread of the host's own
    AudioThreadParameter,   // setParameter on the audio thread right before a block
    MidiController,         // a controller event before a block
    TypedIntoBox,           // a user types into an edit box in the editor
    DragPastGridEnd,        // the editor's gestures, each refused with a box
    LinkOfTheWrongKind,
    DeleteOfTheMixDown,
    CaptionIcon,            // the caption icon of a hovered component
};

// Fires the event on the user-interface thread, or has the right thread fire it; answers the
// thread that the host's side of it runs on, to be joined.
std::thread FireIt(ModalHost& h, Fire fire, int param, float value)
{
    switch (fire) {
    case Fire::UiThreadParameter:
        h.effect->setParameter(h.effect, param, value);
        break;
    case Fire::AutomationThread:
        return std::thread([&h, param, value] { h.effect->setParameter(h.effect, param, value); });
    case Fire::AudioThreadParameter:
        h.BeforeNextBlock([&h, param, value] { h.effect->setParameter(h.effect, param, value); });
        break;
    case Fire::MidiController:
        h.BeforeNextBlock([&h] { SendMidi(h.effect, 0xB0, kControllerNumber, 64); });
        break;
    case Fire::TypedIntoBox: {
        auto* box = h.RootAs<CInstEdit>(kTypedBox);
        CEdit* edit = box ? box->GetEdit() : nullptr;
        EXPECT_NE(nullptr, edit) << "the typed box has no control in the editor";
        TypeInto(edit, "1");
        break;
    }
    case Fire::DragPastGridEnd: {
        const POINT body = Body(h.Root(kMono));
        MouseDown(h.wnd, body.x, body.y);
        MouseUp(h.wnd, CVstWnd::kSchematicZoom * 300, body.y);
        break;
    }
    case Fire::LinkOfTheWrongKind: {
        const POINT from = At(h.Root(kNotes)->GetOutput(CInstNoteToGF::kVelOutput));
        const POINT to = At(h.Root(kTypedBox)->GetInput(0));
        MouseDown(h.wnd, from.x, from.y);
        MouseMove(h.wnd, (from.x + to.x) / 2, (from.y + to.y) / 2);
        MouseUp(h.wnd, to.x, to.y);
        break;
    }
    case Fire::DeleteOfTheMixDown:
        ClickDelete(h.wnd, h.Root(kMono));
        break;
    case Fire::CaptionIcon: {
        // The hover shows the component's icons in a row under its box: delete, then caption.
        CVstWnd* wnd = h.wnd;
        wnd->m_pHoverInst = nullptr;
        const POINT body = Body(h.Root(kMultA));
        MouseMove(wnd, body.x, body.y);
        EXPECT_EQ(h.Root(kMultA), wnd->m_pHoverInst) << "the hover did not find the multiplier";
        const int x = wnd->m_hoverBox.left + CVstWnd::kActionIconStep + CVstWnd::kActionIconStep / 2;
        const int y = wnd->m_hoverBox.bottom + 10;
        MouseMove(wnd, x, y);
        MouseDown(wnd, x, y);
        MouseUp(wnd, x, y);
        break;
    }
    }
    return std::thread();
}

const char* Name(Fire fire)
{
    switch (fire) {
    case Fire::UiThreadParameter: return "setParameter on the user-interface thread";
    case Fire::AutomationThread: return "setParameter on an automation thread";
    case Fire::AudioThreadParameter: return "setParameter on the audio thread";
    case Fire::MidiController: return "a MIDI controller";
    case Fire::TypedIntoBox: return "typing into an edit box";
    case Fire::DragPastGridEnd: return "a drag past grid position 255";
    case Fire::LinkOfTheWrongKind: return "a link of the wrong kind";
    case Fire::CaptionIcon: return "the caption icon";
    default: return "deleting the mix-down";
    }
}

// One row in the child: the user waits for the modal loops of the steps while this thread
// fires the event and then serves its messages, as the host's user-interface thread does,
// until the user is through. What the user found is printed, for the report of a row.
struct Outcome {
    std::vector<StepFound> found;
    std::string path;
};

Outcome RunRow(ModalHost& h, Fire fire, const char* param, float value, const std::vector<Step>& steps)
{
    Outcome out;
    out.path = ChosenPath();
    const int index = param ? h.Param(param) : -1;
    if (param)
        EXPECT_LE(0, index) << "no host parameter " << param;
    HANDLE userDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread user([&] {
        for (const Step& step : steps) {
            out.found.push_back(MeetModal(h, step, out.path));
            if (!out.found.back().appeared || !out.found.back().closed)
                break;
        }
        SetEvent(userDone);
    });
    Note("fired by %s", Name(fire));
    std::thread firing = FireIt(h, fire, index, value);
    ModalHost::ServeUntil(userDone);
    user.join();
    if (firing.joinable())
        firing.join();
    // What the closed dialog fired reaches its receivers; the host's idle calls go on.
    const double settle = NowMs() + 300;
    while (NowMs() < settle) {
        PumpMessages();
        ::Sleep(10);
    }
    CloseHandle(userDone);
    {
        std::lock_guard<std::mutex> guard(g_findingsLock);
        std::printf("%s\n", g_findings.c_str());
        std::fflush(stdout);
    }
    return out;
}

// ---- Dialogs fired by a host parameter on the user-interface thread ----

struct DialogRow {
    const char* name;
    Modal modal;
    Close close;
    HostLock lock;
};

const DialogRow kDialogRows[] = {
    {"FileOk", Modal::FileDialog, Close::Ok, HostLock::None},
    {"FileCancel", Modal::FileDialog, Close::Cancel, HostLock::None},
    {"FileCloseBox", Modal::FileDialog, Close::CloseBox, HostLock::None},
    {"PanelOk", Modal::PanelDialog, Close::Ok, HostLock::None},
    {"PanelCancel", Modal::PanelDialog, Close::Cancel, HostLock::None},
    {"PanelCloseBox", Modal::PanelDialog, Close::CloseBox, HostLock::None},
    {"FileOkHostLock", Modal::FileDialog, Close::Ok, HostLock::AroundBlocksAndInTimer},
    {"FileCancelHostLock", Modal::FileDialog, Close::Cancel, HostLock::AroundBlocksAndInTimer},
    {"FileCloseBoxHostLock", Modal::FileDialog, Close::CloseBox, HostLock::AroundBlocksAndInTimer},
    {"PanelOkHostLock", Modal::PanelDialog, Close::Ok, HostLock::AroundBlocksAndInTimer},
    {"PanelCancelHostLock", Modal::PanelDialog, Close::Cancel, HostLock::AroundBlocksAndInTimer},
    {"PanelCloseBoxHostLock", Modal::PanelDialog, Close::CloseBox, HostLock::AroundBlocksAndInTimer},
};

class DialogFromUiThreadParameter : public ::testing::TestWithParam<DialogRow> {};

// The file dialog confirms a path into its output and fires it; Cancel and the close box
// leave the earlier path and fire nothing. The custom dialog ends with each, and its view
// goes with it.
TEST_P(DialogFromUiThreadParameter, RunsWithoutTheEngineLockWhileTheHostPlaysAndSwitches)
{
    if (!InChild())
        return RunThisTestInAChild();
    const DialogRow& row = GetParam();
    Watchdog watchdog(kWatchdogMs, DeadlockReport, kDeadlockExit);
    ModalHost h(row.lock);
    ASSERT_NE(nullptr, h.effect);
    ASSERT_NE(nullptr, h.wnd);
    auto* file = h.RootAs<CInstFileDialog>(kFileDlg);
    auto* panel = h.RootAs<CInstCustomDlg>(kPanelDlg);
    ASSERT_NE(nullptr, file);
    ASSERT_NE(nullptr, panel);
    file->m_path = kUnchangedPath;
    const bool isFile = row.modal == Modal::FileDialog;
    const Outcome out = RunRow(h, Fire::UiThreadParameter, isFile ? "File" : "Panel", 1.0f, {{row.modal, row.close, 1}});
    ASSERT_EQ(1u, out.found.size());
    ExpectStep({row.modal, row.close, 1}, out.found[0], row.name);
    auto* pathBox = h.RootAs<CInstEdit>(kPathBox);
    ASSERT_NE(nullptr, pathBox);
    if (isFile && row.close == Close::Ok) {
        EXPECT_EQ(0, lstrcmpiA(out.path.c_str(), file->m_path)) << file->m_path.GetString();
        EXPECT_EQ(0, lstrcmpiA(out.path.c_str(), pathBox->m_text)) << "the receiver pulled " << pathBox->m_text.GetString();
    } else if (isFile) {
        EXPECT_EQ(std::string(kUnchangedPath), file->m_path.GetString());
        EXPECT_EQ(std::string(kUnchangedBox), pathBox->m_text.GetString()) << "the dialog fired";
    } else {
        EXPECT_EQ(nullptr, panel->m_pView) << "the custom view outlived its dialog";
        EXPECT_EQ(nullptr, FindShown(Modal::PanelDialog));
    }
    h.StopAudio();
    DeleteFileA(out.path.c_str());
}

INSTANTIATE_TEST_SUITE_P(ModalLoop, DialogFromUiThreadParameter, ::testing::ValuesIn(kDialogRows),
                         [](const ::testing::TestParamInfo<DialogRow>& info) { return std::string(info.param.name); });

// ---- The same dialogs fired every other way ----

struct FiredRow {
    const char* name;
    Fire fire;
    const char* param;  // the host parameter fired, if any
    std::vector<Step> steps;
};

const FiredRow kFiredRows[] = {
    {"FileFromAutomationThread", Fire::AutomationThread, "File", {{Modal::FileDialog, Close::Cancel, 1}}},
    {"PanelFromAutomationThread", Fire::AutomationThread, "Panel", {{Modal::PanelDialog, Close::CloseBox, 1}}},
    {"FileFromAudioThread", Fire::AudioThreadParameter, "File", {{Modal::FileDialog, Close::Cancel, 1}}},
    {"PanelFromMidiController", Fire::MidiController, nullptr, {{Modal::PanelDialog, Close::Cancel, 1}}},
    {"FileFromTypedBox", Fire::TypedIntoBox, nullptr, {{Modal::FileDialog, Close::Cancel, 1}}},
    // Inside the editor's own gesture.
    {"CaptionDialogFromTheEditor", Fire::CaptionIcon, nullptr, {{Modal::CaptionDialog, Close::Cancel, 1}}},
    // The file dialog's confirmed path fires the custom dialog's Open.
    {"PanelFiredByAConfirmedFileFromUiThread", Fire::UiThreadParameter, "Chain",
     {{Modal::FileDialog, Close::Ok, 1}, {Modal::PanelDialog, Close::Cancel, 2}}},
    {"PanelFiredByAConfirmedFileFromAutomationThread", Fire::AutomationThread, "Chain",
     {{Modal::FileDialog, Close::Ok, 1}, {Modal::PanelDialog, Close::Cancel, 2}}},
};

class DialogFiredOtherwise : public ::testing::TestWithParam<FiredRow> {};

TEST_P(DialogFiredOtherwise, RunsWithoutTheEngineLockWhileTheHostPlaysAndSwitches)
{
    if (!InChild())
        return RunThisTestInAChild();
    const FiredRow& row = GetParam();
    Watchdog watchdog(kWatchdogMs, DeadlockReport, kDeadlockExit);
    ModalHost h(HostLock::AroundBlocksAndInTimer);
    ASSERT_NE(nullptr, h.effect);
    ASSERT_NE(nullptr, h.wnd);
    const Outcome out = RunRow(h, row.fire, row.param, 1.0f, row.steps);
    ASSERT_EQ(row.steps.size(), out.found.size()) << row.name << ": a dialog did not appear or did not close";
    for (size_t i = 0; i < row.steps.size(); ++i)
        ExpectStep(row.steps[i], out.found[i], row.name);
    h.StopAudio();
    DeleteFileA(out.path.c_str());
}

INSTANTIATE_TEST_SUITE_P(ModalLoop, DialogFiredOtherwise, ::testing::ValuesIn(kFiredRows),
                         [](const ::testing::TestParamInfo<FiredRow>& info) { return std::string(info.param.name); });

// ---- Message boxes: a snapshot's failure, and the editor's refusals inside its gestures ----

struct BoxRow {
    const char* name;
    Fire fire;
    const char* text;  // the start of the box's text
};

const BoxRow kBoxRows[] = {
    {"BrokenSnapshotFromUiThread", Fire::UiThreadParameter, "CState::SetState>"},
    {"BrokenSnapshotFromAutomationThread", Fire::AutomationThread, "CState::SetState>"},
    {"BrokenSnapshotFromAudioThread", Fire::AudioThreadParameter, "CState::SetState>"},
    {"DragPastGridEnd", Fire::DragPastGridEnd, "Error: a component cannot be moved past grid position 255"},
    {"LinkOfTheWrongKind", Fire::LinkOfTheWrongKind, "Error: cannot connect output of type"},
    {"DeleteOfTheMixDown", Fire::DeleteOfTheMixDown, "Error: the audio outputs"},
};

class MessageBoxWhileHostPlays : public ::testing::TestWithParam<BoxRow> {};

TEST_P(MessageBoxWhileHostPlays, IsShownWithoutALockAndLetsASwitchApply)
{
    if (!InChild())
        return RunThisTestInAChild();
    const BoxRow& row = GetParam();
    Watchdog watchdog(kWatchdogMs, DeadlockReport, kDeadlockExit);
    {
        ModalHost h(HostLock::AroundBlocksAndInTimer);
        ASSERT_NE(nullptr, h.effect);
        ASSERT_NE(nullptr, h.wnd);
        HeldBoxes::Get().Install(row.text);
        const bool snapshot = row.fire == Fire::UiThreadParameter || row.fire == Fire::AutomationThread ||
                              row.fire == Fire::AudioThreadParameter;
        const Step step{Modal::MessageBox, Close::Ok, snapshot ? 1 : 2};
        const Outcome out = RunRow(h, row.fire, snapshot ? "Switch" : nullptr,
                                   float(kBrokenSnapshot) / 8.0f, {step});
        ASSERT_EQ(1u, out.found.size());
        ExpectStep(step, out.found[0], row.name);
        const std::vector<ShownBox> shown = HeldBoxes::Get().Shown();
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                [&](const ShownBox& box) { return box.text.rfind(row.text, 0) == 0; }));
        for (const ShownBox& box : shown) {
            EXPECT_FALSE(box.engineLockHeld) << row.name << ": \"" << box.text << "\" shown with the engine lock held";
            EXPECT_FALSE(box.guiLockHeld) << row.name << ": \"" << box.text << "\" shown with the GUI lock held";
        }
        h.StopAudio();
        HeldBoxes::Get().Uninstall();
        DeleteFileA(out.path.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(ModalLoop, MessageBoxWhileHostPlays, ::testing::ValuesIn(kBoxRows),
                         [](const ::testing::TestParamInfo<BoxRow>& info) { return std::string(info.param.name); });

}  // namespace
