// A host that closes an instance from inside one of the plug-in's modal loops and then frees
// the library there, as a host does when a person closes the project while a dialog of the
// plug-in is open: the loop, and the plug-in's code under it, are still on the stack of the
// host's user-interface thread. The plug-in is the built library packed with a schematic
// written by the project's own writers; the host loads it, opens the editor in a top-level
// window of its own and fires the loop; its 30 ms timer, once the loop is up, makes the
// closing calls (effEditClose and the window destroyed, or not) then effClose and
// FreeLibrary. The process lives on, the loop ends without a person, and the library is
// unloaded once the loop has returned. Each row is a child process with a watchdog.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>
#include "engine/Inst.h"
#include "engine/symbols/Symbol.h"
#include "engine/Synth.h"
#include "platform/vst/AEffect.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SnapshotSchematic.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr const char* kChildVariable = "RAVELBOX_FREE_IN_LOOP_CHILD";
constexpr const char* kPluginVariable = "RAVELBOX_FREE_IN_LOOP_PLUGIN";
constexpr UINT kTimerMs = 30;
constexpr double kUpBeforeClosingMs = 250.0;
constexpr double kEndsByItselfMs = 2000.0;
constexpr double kGiveUpMs = 8000.0;
constexpr DWORD kWatchdogMs = 25000;
constexpr unsigned kChildWaitMs = 60000;
constexpr int kZoom = 8;  // the editor's schematic zoom

VstIntPtr VSTCALLBACK HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

enum class Loop { FileDialog, CustomDialog, RefusalBox, BoxAtIdle, EditMenu };
enum class Closing { EditorCloseHostWindowCloseAndFree, CloseAndFree };

struct FreeRow {
    const char* name;
    Loop loop;
    Closing closing;
};

HostDialog DialogOf(Loop loop)
{
    return loop == Loop::FileDialog ? HostDialog::File : loop == Loop::CustomDialog ? HostDialog::Custom : HostDialog::None;
}

// ---- The host in the child ----

struct ClassSearch {
    const char* windowClass;
    bool children;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOfClass(HWND w, LPARAM param)
{
    auto* search = reinterpret_cast<ClassSearch*>(param);
    char name[16] = {};
    GetClassNameA(w, name, sizeof name);
    if (lstrcmpiA(name, search->windowClass) == 0 && (search->children || IsWindowVisible(w)))
        search->found.push_back(w);
    return TRUE;
}

// This thread's visible top-level windows of the class ("#32770" dialogs and boxes,
// "#32768" menus).
std::vector<HWND> Shown(const char* windowClass)
{
    ClassSearch search{windowClass, false, {}};
    EnumThreadWindows(GetCurrentThreadId(), &CollectOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct Line {
    AEffect* effect = nullptr;
    HMODULE module = nullptr;
    HWND window = nullptr;
    Closing closing = Closing::CloseAndFree;
    const char* loopClass = "#32770";
    double upSince = 0.0;
    double closedAt = 0.0;
    double endedAt = 0.0;
    bool personEnded = false;
};
Line g_line;

void CALLBACK HostTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_line.effect && !g_line.closedAt)
        return;
    const std::vector<HWND> shown = Shown(g_line.loopClass);
    const double now = NowMs();
    if (g_line.closedAt == 0.0) {
        if (shown.empty()) {
            g_line.upSince = 0.0;
            g_line.effect->dispatcher(g_line.effect, effEditIdle, 0, 0, nullptr, 0.0f);
            return;
        }
        if (g_line.upSince == 0.0)
            g_line.upSince = now;
        if (now - g_line.upSince < kUpBeforeClosingMs)
            return;
        g_line.closedAt = now;
        AEffect* effect = g_line.effect;
        g_line.effect = nullptr;
        if (g_line.closing == Closing::EditorCloseHostWindowCloseAndFree) {
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
            DestroyWindow(g_line.window);
        }
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        FreeLibrary(g_line.module);
        return;
    }
    if (g_line.endedAt == 0.0 && shown.empty()) {
        g_line.endedAt = now;
        return;
    }
    if (!shown.empty() && now - g_line.closedAt > kEndsByItselfMs) {
        g_line.personEnded = true;
        if (std::strcmp(g_line.loopClass, "#32768") == 0)
            EndMenu();
        for (HWND w : shown)
            PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The middle of the left output's box in the editor, read from the same schematic loaded in
// this program.
POINT LeftOutputBody(Loop loop)
{
    LoadedPlugin twin(BuildSnapshotSchematic(0, DialogOf(loop)).archive);
    CInst* out = twin.Synth().m_pLeftOut;
    const CSymbol* r = out->m_pSymbol;
    return POINT{int(kZoom * (out->m_x + r->m_extentX + r->m_extentWidth / 2)),
                 int(kZoom * (out->m_y + r->m_extentY + r->m_extentHeight / 2)) + 3};
}

void Fire(AEffect* effect, HWND editor, Loop loop, POINT body)
{
    switch (loop) {
    case Loop::FileDialog:
    case Loop::CustomDialog:
        effect->setParameter(effect, kDialogParameter, 1.0f);
        break;
    case Loop::BoxAtIdle:
        effect->setParameter(effect, 0, SnapshotParameter(kBrokenSnapshot));
        break;
    case Loop::RefusalBox:
        SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(body.x, body.y));
        SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(kZoom * 300, body.y));
        break;
    case Loop::EditMenu: {
        ClassSearch edits{"Edit", true, {}};
        EnumChildWindows(editor, &CollectOfClass, reinterpret_cast<LPARAM>(&edits));
        ASSERT_FALSE(edits.found.empty()) << "the editor has no edit control";
        PostMessageA(edits.found[0], WM_CONTEXTMENU, WPARAM(edits.found[0]), MAKELPARAM(-1, -1));
        break;
    }
    }
}

void RunFreeRow(const FreeRow& row, const std::string& plugin)
{
    Watchdog watchdog(kWatchdogMs, row.name);
    const POINT body = LeftOutputBody(row.loop);
    HMODULE module = LoadLibraryA(plugin.c_str());
    ASSERT_NE(nullptr, module);
    auto entry = reinterpret_cast<VstPluginMainProc>(GetProcAddress(module, "main"));
    ASSERT_NE(nullptr, entry);
    AEffect* effect = entry(HostCallback);
    ASSERT_NE(nullptr, effect);
    HWND window = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40,
                                  660, 520, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    SetForegroundWindow(window);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    ASSERT_EQ(1, effect->dispatcher(effect, effEditOpen, 0, 0, window, 0.0f));
    HWND editor = GetWindow(window, GW_CHILD);
    ASSERT_NE(nullptr, editor);
    RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    g_line = Line{};
    g_line.effect = effect;
    g_line.module = module;
    g_line.window = window;
    g_line.closing = row.closing;
    g_line.loopClass = row.loop == Loop::EditMenu ? "#32768" : "#32770";
    const UINT_PTR timer = SetTimer(nullptr, 0, kTimerMs, &HostTimer);
    Fire(effect, editor, row.loop, body);
    const double deadline = NowMs() + kGiveUpMs;
    while (g_line.endedAt == 0.0 && NowMs() < deadline) {
        Pump();
        ::Sleep(5);
    }
    for (const double until = NowMs() + 300; NowMs() < until;) {
        Pump();
        ::Sleep(5);
    }
    KillTimer(nullptr, timer);
    ASSERT_NE(0.0, g_line.closedAt) << "the loop did not come up";
    EXPECT_NE(0.0, g_line.endedAt) << "the loop did not end";
    EXPECT_FALSE(g_line.personEnded) << "the loop outlived its instance until a person ended it";
    EXPECT_EQ(nullptr, GetModuleHandleA(plugin.c_str())) << "the library stayed loaded after its loop returned";
    if (IsWindow(window))
        DestroyWindow(window);
}

const FreeRow kFreeRows[] = {
    {"FileDialog_EditorCloseHostWindowCloseAndFree", Loop::FileDialog, Closing::EditorCloseHostWindowCloseAndFree},
    {"FileDialog_CloseAndFree", Loop::FileDialog, Closing::CloseAndFree},
    {"CustomDialog_EditorCloseHostWindowCloseAndFree", Loop::CustomDialog, Closing::EditorCloseHostWindowCloseAndFree},
    {"CustomDialog_CloseAndFree", Loop::CustomDialog, Closing::CloseAndFree},
    {"RefusalBox_EditorCloseHostWindowCloseAndFree", Loop::RefusalBox, Closing::EditorCloseHostWindowCloseAndFree},
    {"RefusalBox_CloseAndFree", Loop::RefusalBox, Closing::CloseAndFree},
    {"BoxAtIdle_EditorCloseHostWindowCloseAndFree", Loop::BoxAtIdle, Closing::EditorCloseHostWindowCloseAndFree},
    {"BoxAtIdle_CloseAndFree", Loop::BoxAtIdle, Closing::CloseAndFree},
    {"EditMenu_EditorCloseHostWindowCloseAndFree", Loop::EditMenu, Closing::EditorCloseHostWindowCloseAndFree},
    {"EditMenu_CloseAndFree", Loop::EditMenu, Closing::CloseAndFree},
};

// The schematics packed into copies of the built plug-in by the project's packer, once per
// dialog kind for the program's run.
std::string PackedPlugin(HostDialog dialog)
{
    static ScratchFolder folder;
    const std::string name = dialog == HostDialog::File ? "file" : dialog == HostDialog::Custom ? "custom" : "plain";
    const std::string plugin = folder.Path("RavelboxLoop-" + name + ".dll");
    if (GetFileAttributesA(plugin.c_str()) != INVALID_FILE_ATTRIBUTES)
        return plugin;
    const std::string qvl = folder.Path(name + ".qvl");
    const ArchiveBytes archive = BuildSnapshotSchematic(0, dialog).archive;
    WriteBytes(qvl, archive);
    const ProgramResult packed =
        RunProgram(ToolPath("pack.exe"), {ToolPath("..\\RavelboxVST2.dll"), plugin, "schematic.qvl=" + qvl});
    EXPECT_EQ(0, packed.exitCode) << packed.out << packed.err;
    return plugin;
}

class FreeInsideALoop : public testing::TestWithParam<FreeRow> {};

TEST_P(FreeInsideALoop, EndsTheLoopAndUnloadsOnceItHasReturned)
{
    const FreeRow& row = GetParam();
    char plugin[MAX_PATH] = {};
    if (GetEnvironmentVariableA(kPluginVariable, plugin, MAX_PATH) > 0) {
        if (InTheChildRun(kChildVariable, kChildWaitMs))
            RunFreeRow(row, plugin);
        return;
    }
    const std::string packed = PackedPlugin(DialogOf(row.loop));
    SetEnvironmentVariableA(kPluginVariable, packed.c_str());
    InTheChildRun(kChildVariable, kChildWaitMs);
    SetEnvironmentVariableA(kPluginVariable, nullptr);
}

INSTANTIATE_TEST_SUITE_P(ModalLoops, FreeInsideALoop, testing::ValuesIn(kFreeRows),
                         [](const testing::TestParamInfo<FreeRow>& info) { return std::string(info.param.name); });

}  // namespace
