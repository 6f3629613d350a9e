// A host that closes the plug-in from inside one of the plug-in's own modal loops, and one
// that fires a dialog again while it is open.
//
// The host is the test's own: it loads a copy of the built plug-in packed with a schematic
// (the project's writers and packer), makes the instance through the exported entry, opens
// the editor in a window of its own, renders paced blocks on an audio thread and runs a
// ~30 ms timer on its user-interface thread, whose message loop is the host's. A "user"
// thread finds the plug-in's modal window on the display. Once it is up, the host's timer,
// dispatched by the plug-in's modal loop, makes the closing calls: effEditClose alone; or
// effEditClose and the host window destroyed; or then also the audio stopped and effClose;
// or all that and FreeLibrary. Once the loop's owner or the instance has gone the loop must
// end; nothing freed may be read or written, the library's code must not run after it is
// gone, and the process must live on. The modal loops: the file, custom and caption
// dialogs, message boxes shown from a dispatcher call or from idle, a refusal box inside an
// editing gesture (posted mouse input), and the custom dialog's system menu.
//
// A dialog fired again while it is open, once or by automation for two seconds: at most one
// dialog of the component is up at any moment, and none opens again after the last closes.
//
// The library's `free` is replaced in its import table by one that fills the block with 0xDD
// and keeps it: a read through a freed object then faults at a 0xDDDD.... address, which a
// vectored handler reports, and a write leaves a changed byte that the end of the row finds.
//
// Each row runs in a child process of this program with a watchdog, so a crash or a hang
// ends the row, not the run.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "engine/Registries.h"
#include "engine/symbols/Symbol.h"
#include "platform/vst/AEffect.h"
#include "tests/support/PluginWindows.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SnapshotSchematic.h"
#include "tests/support/TrailerBuilder.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr char kChildVariable[] = "RAVELBOX_HOSTCLOSE_CHILD";
constexpr unsigned kChildWaitMs = 60000;
constexpr DWORD kWatchdogMs = 40000;
constexpr DWORD kHangExit = 0xDEAD;
constexpr DWORD kReadOfFreedExit = 0xF4EE;
constexpr DWORD kFreedCodeRanExit = 0xF4EC;
constexpr int kBlockFrames = 512;
constexpr double kBlockMs = 1000.0 * kBlockFrames / 44100.0;
constexpr double kAppearMs = 8000;
constexpr double kLoopEndMs = 4000;
constexpr int kSchematicZoom = 8;  // pixels per grid unit of the editor's schematic
constexpr BYTE kPoison = 0xDD;

void Say(const char* format, ...)
{
    char text[600];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// ---- The poisoning free and the fault handler ----

using FreeFunction = void(__cdecl*)(void*);
FreeFunction g_realFree = nullptr;
CRITICAL_SECTION g_freedLock;
struct FreedBlock {
    BYTE* p;
    size_t n;
};
std::vector<FreedBlock>* g_freed = nullptr;
constexpr size_t kMostKept = 400000;

void __cdecl PoisoningFree(void* p)
{
    if (!p)
        return;
    const size_t n = _msize(p);
    if (n == size_t(-1)) {
        g_realFree(p);
        return;
    }
    EnterCriticalSection(&g_freedLock);
    if (g_freed->size() < kMostKept) {
        std::memset(p, kPoison, n);
        g_freed->push_back({static_cast<BYTE*>(p), n});
        p = nullptr;
    }
    LeaveCriticalSection(&g_freedLock);
    if (p)
        g_realFree(p);
}

// Where the library's image stood, and whether it was freed: code that runs there after
// the free ran in a library that is gone.
std::atomic<ULONG_PTR> g_imageStart{0}, g_imageEnd{0};
std::atomic<bool> g_imageFreed{false};

LONG CALLBACK OnFault(EXCEPTION_POINTERS* e)
{
    const EXCEPTION_RECORD* r = e->ExceptionRecord;
    if (r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const ULONG_PTR address = r->ExceptionInformation[1];
    const ULONG_PTR at = ULONG_PTR(r->ExceptionAddress);
    if ((address >> 16) == 0xDDDD || (at >> 16) == 0xDDDD) {
        std::fprintf(stderr,
                     "FAULT: a %s of freed memory at 0x%08lx, instruction at 0x%08lx (library + 0x%lx) (thread %lu)\n",
                     r->ExceptionInformation[0] == 1 ? "write" : "read", (unsigned long)address,
                     (unsigned long)at, (unsigned long)(at - g_imageStart), GetCurrentThreadId());
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), kReadOfFreedExit);
    }
    if (g_imageFreed && at >= g_imageStart && at < g_imageEnd) {
        std::fprintf(stderr, "FAULT: code of the freed library ran at 0x%08lx (thread %lu)\n", (unsigned long)at,
                     GetCurrentThreadId());
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), kFreedCodeRanExit);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// Replaces the function that the module imports by name from the DLL; false when it does
// not import it.
bool ReplaceImport(HMODULE module, const char* dll, const char* name, void* replacement, void** original)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return false;
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
        if (lstrcmpiA(reinterpret_cast<char*>(base + imp->Name), dll) != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (imp->OriginalFirstThunk ? imp->OriginalFirstThunk : imp->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<char*>(byName->Name), name) != 0)
                continue;
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            *original = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<DWORD_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return true;
        }
    }
    return false;
}

// Freed blocks whose bytes changed after the free: something wrote through a freed pointer.
std::vector<std::string> WrittenAfterFree()
{
    std::vector<std::string> found;
    EnterCriticalSection(&g_freedLock);
    for (const FreedBlock& b : *g_freed) {
        for (size_t i = 0; i < b.n; ++i) {
            if (b.p[i] != kPoison) {
                char text[120];
                std::snprintf(text, sizeof text, "a block of %u bytes at %p, changed at offset %u",
                              unsigned(b.n), static_cast<void*>(b.p), unsigned(i));
                found.push_back(text);
                break;
            }
        }
        if (found.size() >= 8)
            break;
    }
    LeaveCriticalSection(&g_freedLock);
    return found;
}

// ---- The plug-in, packed with a schematic ----

enum class Loop {
    FileDialog,        // a host parameter fires the file dialog
    CustomDialog,      // ... the custom dialog
    CaptionDialog,     // the caption icon of a hovered component, clicked in the editor
    BoxFromDispatcher, // a snapshot's failure, set by setParameter on the user-interface thread
    BoxFromIdle,       // the same set on the audio thread: the box is shown later, from idle
    RefusalBox,        // a drag past grid position 255, refused with a box
    DialogSystemMenu,  // the custom dialog's system menu, opened while the dialog is up
};

const char* Name(Loop loop)
{
    switch (loop) {
    case Loop::FileDialog: return "file dialog";
    case Loop::CustomDialog: return "custom dialog";
    case Loop::CaptionDialog: return "caption dialog";
    case Loop::BoxFromDispatcher: return "message box from setParameter";
    case Loop::BoxFromIdle: return "message box from idle";
    case Loop::RefusalBox: return "refusal box of a drag";
    default: return "custom dialog's system menu";
    }
}

HostDialog DialogOf(Loop loop)
{
    switch (loop) {
    case Loop::FileDialog: return HostDialog::File;
    case Loop::CustomDialog:
    case Loop::DialogSystemMenu: return HostDialog::Custom;
    default: return HostDialog::None;
    }
}

// Removes the copies that rows which crashed left in the folder, once they are a few minutes
// old (a row that runs now is younger).
void RemoveOldCopies(const std::string& dir)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((dir + "ravelbox-hostclose-*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    FILETIME nowFile;
    GetSystemTimeAsFileTime(&nowFile);
    const ULONGLONG now = (ULONGLONG(nowFile.dwHighDateTime) << 32) | nowFile.dwLowDateTime;
    do {
        const ULONGLONG written = (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                  data.ftLastWriteTime.dwLowDateTime;
        if (now > written && now - written > 5ULL * 60 * 10000000)
            DeleteFileA((dir + data.cFileName).c_str());
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

// A copy of the built plug-in with the schematic as its trailer; the path.
std::string PackedPlugin(HostDialog dialog)
{
    const SnapshotSchematic schematic = BuildSnapshotSchematic(0, dialog);
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    RemoveOldCopies(dir);
    const std::string stem = std::string(dir) + "ravelbox-hostclose-" + std::to_string(GetCurrentProcessId());
    const std::string qvl = stem + ".qvl", plugin = stem + ".dll";
    EXPECT_TRUE(WriteBytes(qvl, std::vector<uint8_t>(schematic.archive.begin(), schematic.archive.end())));
    const ProgramResult packed =
        RunProgram(ToolPath("pack.exe"), {ToolPath("..\\RavelboxVST2.dll"), plugin, "schematic.qvl=" + qvl});
    EXPECT_EQ(0, packed.exitCode) << packed.out << packed.err;
    DeleteFileA(qvl.c_str());
    return plugin;
}

VstIntPtr VSTCALLBACK HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == 1 ? 2400 : 0;  // audioMasterVersion
}

void SendMidi(AEffect* effect, int status, int note, int velocity)
{
    VstMidiEvent event = {};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.midiData[0] = char(status);
    event.midiData[1] = char(note);
    event.midiData[2] = char(velocity);
    VstEvents events = {};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&event);
    effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
}

// ---- The host ----

// effEditClose alone; effEditClose and the host's window destroyed, as a host closes the
// editor; then also the audio stopped and effClose; then also FreeLibrary.
enum class Closing { EditorOnly, EditorAndWindow, Instance, InstanceAndLibrary };

const char* Name(Closing c)
{
    switch (c) {
    case Closing::EditorOnly: return "effEditClose";
    case Closing::EditorAndWindow: return "effEditClose with the host window destroyed";
    case Closing::Instance: return "effClose";
    default: return "effClose and FreeLibrary";
    }
}

LRESULT CALLBACK HostWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

class Host;
Host* g_host = nullptr;

class Host {
public:
    explicit Host(HostDialog dialog) : m_path(PackedPlugin(dialog))
    {
        module = LoadLibraryA(m_path.c_str());
        if (!module)
            return;
        auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(reinterpret_cast<BYTE*>(module) +
                                                       reinterpret_cast<IMAGE_DOS_HEADER*>(module)->e_lfanew);
        g_imageStart = ULONG_PTR(module);
        g_imageEnd = ULONG_PTR(module) + nt->OptionalHeader.SizeOfImage;
        void* original = nullptr;
        poisoning = ReplaceImport(module, "msvcrt.dll", "free", reinterpret_cast<void*>(&PoisoningFree), &original);
        if (poisoning)
            g_realFree = reinterpret_cast<FreeFunction>(original);
        auto entry = reinterpret_cast<VstPluginMainProc>(GetProcAddress(module, "main"));
        effect = entry ? entry(HostCallback) : nullptr;
        if (!effect)
            return;
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        effect->dispatcher(effect, effSetBlockSize, 0, kBlockFrames, nullptr, 0.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &HostWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "RavelboxTestHost";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "RavelboxTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 720, 520,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        editorOpen = effect->dispatcher(effect, effEditOpen, 0, 0, window, 0.0f) != 0;
        editor = window ? GetWindow(window, GW_CHILD) : nullptr;
        Serve([] { return false; }, 300);
        g_host = this;
        m_timer = SetTimer(nullptr, 0, 30, &Tick);
        m_audio = std::thread([this] { Audio(); });
    }
    ~Host()
    {
        StopAudio();
        if (m_timer)
            KillTimer(nullptr, m_timer);
        g_host = nullptr;
        if (effect) {
            if (editorOpen)
                effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
            effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        }
        if (window)
            DestroyWindow(window);
        if (module && !libraryFreed) {
            g_imageFreed = true;
            FreeLibrary(module);
        }
        DeleteFileA(m_path.c_str());
    }

    // The host's message loop: serves the thread's messages until done() or the time is up.
    void Serve(const std::function<bool()>& done, double ms)
    {
        const double until = NowMs() + ms;
        while (!done() && NowMs() < until) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                m_dispatching = msg.message;
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
                m_dispatching = 0;
            }
        }
    }
    // A call of the host's into the plug-in on the user-interface thread.
    template <typename F>
    void Call(F f)
    {
        ++m_callDepth;
        f();
        --m_callDepth;
    }
    void SetParameterFromUi(int index, float value)
    {
        Call([&] { effect->setParameter(effect, index, value); });
    }
    void BeforeNextBlock(std::function<void()> job)
    {
        std::lock_guard<std::mutex> guard(m_jobLock);
        m_job = std::move(job);
    }
    void StopAudio()
    {
        m_stop = true;
        if (m_audio.joinable())
            m_audio.join();
    }
    // From now on the host's timer, when a modal loop of the plug-in dispatches it, makes
    // the closing calls.
    void ArmClosing(Closing c)
    {
        m_closing = c;
        closeArmed = true;
    }
    bool LibraryGone() const { return GetModuleHandleA(m_path.c_str()) == nullptr; }

    HMODULE module = nullptr;
    AEffect* effect = nullptr;
    HWND window = nullptr;
    HWND editor = nullptr;
    bool editorOpen = false;
    bool poisoning = false;
    bool libraryFreed = false;
    std::atomic<bool> closeArmed{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> closeReturned{false};
    std::atomic<bool> closedInsideLoop{false};
    std::atomic<long long> blocks{0};

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        Host* h = g_host;
        if (!h || !h->effect)
            return;
        // Dispatched by a loop other than the host's own: inside a call of the host's, or
        // inside the dispatch of another message than this timer's.
        const bool inside = h->m_callDepth > 0 || (h->m_dispatching != 0 && h->m_dispatching != WM_TIMER);
        if (inside && h->closeArmed && !h->closed) {
            h->CloseNow();
            return;
        }
        h->Call([h] { h->effect->dispatcher(h->effect, effEditIdle, 0, 0, nullptr, 0.0f); });
    }
    void CloseNow()
    {
        closed = true;
        closedInsideLoop = true;
        Say("the host's timer, inside the modal loop, makes the calls: %s", Name(m_closing));
        if (editorOpen)
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        editorOpen = false;
        if (m_closing != Closing::EditorOnly) {
            DestroyWindow(window);
            window = nullptr;
        }
        if (m_closing == Closing::EditorOnly || m_closing == Closing::EditorAndWindow) {
            closeReturned = true;
            return;
        }
        StopAudio();
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        effect = nullptr;
        if (m_closing == Closing::InstanceAndLibrary) {
            g_imageFreed = true;
            libraryFreed = true;
            FreeLibrary(module);
        }
        closeReturned = true;
        Say("the closing calls returned");
    }
    void Audio()
    {
        std::vector<float> left(kBlockFrames), right(kBlockFrames);
        float* outputs[2] = {left.data(), right.data()};
        double next = NowMs();
        for (long long block = 0; !m_stop; ++block) {
            std::function<void()> job;
            {
                std::lock_guard<std::mutex> guard(m_jobLock);
                job.swap(m_job);
            }
            if (job)
                job();
            if (block % 16 == 1)
                SendMidi(effect, 0x90, 48 + int(block / 16 % 24), 100);
            if (block % 16 == 9)
                SendMidi(effect, 0x80, 48 + int(block / 16 % 24), 0);
            effect->processReplacing(effect, nullptr, outputs, kBlockFrames);
            ++blocks;
            next += kBlockMs;
            if (next < NowMs())
                next = NowMs();
            while (NowMs() < next && !m_stop)
                ::Sleep(1);
        }
    }

    std::string m_path;
    UINT_PTR m_timer = 0;
    std::thread m_audio;
    std::atomic<bool> m_stop{false};
    std::mutex m_jobLock;
    std::function<void()> m_job;
    UINT m_dispatching = 0;
    int m_callDepth = 0;
    Closing m_closing = Closing::EditorOnly;
};

// ---- The plug-in's windows on the display ----

using Kind = PluginWindow;

std::vector<HWND> Shown(Kind kind) { return ShownPluginWindows(kind); }
HWND WaitShown(Kind kind, double ms) { return WaitShownPluginWindow(kind, ms); }

// The middle of a component's box in the editor at the schematic zoom, for a component of
// the toolbox type standing at the grid point.
POINT BodyOf(const char* key, int gx, int gy)
{
    const CSymbol* r = FindToolboxSymbol(key);
    if (!r)
        return POINT{kSchematicZoom * (gx + 2), kSchematicZoom * (gy + 1)};
    return POINT{LONG(kSchematicZoom * (gx + r->m_extentX + r->m_extentWidth / 2)),
                 LONG(kSchematicZoom * (gy + r->m_extentY + r->m_extentHeight / 2)) + 3};
}

void Post(HWND w, UINT message, WPARAM keys, POINT p) { PostMessageA(w, message, keys, MAKELPARAM(p.x, p.y)); }

// ---- One row: a modal loop closed from inside ----

struct LoopRow {
    const char* name;
    Loop loop;
    Closing closing;
};

// Fires the modal loop on the host's threads; the user-interface thread may stay inside
// the call until the loop ends.
void Fire(Host& h, Loop loop)
{
    switch (loop) {
    case Loop::FileDialog:
    case Loop::CustomDialog:
    case Loop::DialogSystemMenu:
        h.SetParameterFromUi(kDialogParameter, 1.0f);
        break;
    case Loop::BoxFromDispatcher:
        h.SetParameterFromUi(0, SnapshotParameter(kBrokenSnapshot));
        break;
    case Loop::BoxFromIdle: {
        AEffect* effect = h.effect;
        h.BeforeNextBlock([effect] { effect->setParameter(effect, 0, SnapshotParameter(kBrokenSnapshot)); });
        break;
    }
    case Loop::RefusalBox: {
        // The envelope stands at (30, 20); a press on its box starts a move, and the button
        // goes up at grid x 300.
        const POINT body = BodyOf("ADSR", 30, 20);
        Post(h.editor, WM_MOUSEMOVE, 0, body);
        Post(h.editor, WM_LBUTTONDOWN, MK_LBUTTON, body);
        Post(h.editor, WM_MOUSEMOVE, MK_LBUTTON, POINT{body.x + 40, body.y});
        Post(h.editor, WM_LBUTTONUP, 0, POINT{kSchematicZoom * 300, body.y});
        break;
    }
    case Loop::CaptionDialog: {
        // The hover over the envelope's box shows its icons in a row under the box, 18
        // pixels apart: the red cross, then the caption's "N".
        const CSymbol* r = FindToolboxSymbol("ADSR");
        const int left = kSchematicZoom * (30 + (r ? r->m_extentX : 0));
        const int bottom = kSchematicZoom * (20 + (r ? r->m_extentY + r->m_extentHeight : 2));
        const POINT body = BodyOf("ADSR", 30, 20);
        const POINT icon{left + 18 + 8, bottom + 2 + 8};
        Post(h.editor, WM_MOUSEMOVE, 0, body);
        Post(h.editor, WM_MOUSEMOVE, 0, POINT{icon.x, bottom + 1});
        Post(h.editor, WM_MOUSEMOVE, 0, icon);
        Post(h.editor, WM_LBUTTONDOWN, MK_LBUTTON, icon);
        Post(h.editor, WM_LBUTTONUP, 0, icon);
        break;
    }
    }
}

Kind WindowKind(Loop loop)
{
    switch (loop) {
    case Loop::FileDialog: return Kind::FileDialog;
    case Loop::CustomDialog: return Kind::CustomDialog;
    case Loop::CaptionDialog: return Kind::CaptionDialog;
    case Loop::DialogSystemMenu: return Kind::Menu;
    default: return Kind::MessageBox;
    }
}

void CheckNothingWrittenAfterFree(Host& h)
{
    EXPECT_TRUE(h.poisoning) << "the library's free could not be replaced";
    for (const std::string& w : WrittenAfterFree())
        ADD_FAILURE() << "written after it was freed: " << w;
}

void RunLoopRow(const LoopRow& row)
{
    Watchdog watchdog(kWatchdogMs, "the row", kHangExit);
    AddVectoredExceptionHandler(1, &OnFault);
    Host h(DialogOf(row.loop));
    ASSERT_NE(nullptr, h.module) << "the packed plug-in did not load";
    ASSERT_NE(nullptr, h.effect);
    ASSERT_TRUE(h.editorOpen);
    ASSERT_NE(nullptr, h.editor);
    h.Serve([] { return false; }, 300);

    std::atomic<bool> appeared{false}, endedByClose{false}, userDone{false};
    std::atomic<long long> blocksWhileOpen{0};
    std::thread user([&] {
        HWND w = nullptr;
        HWND dialog = nullptr;
        if (row.loop == Loop::DialogSystemMenu) {
            dialog = WaitShown(Kind::CustomDialog, kAppearMs);
            if (dialog) {
                ::Sleep(200);
                PostMessageA(dialog, WM_SYSCOMMAND, SC_KEYMENU, ' ');
                w = WaitShown(Kind::Menu, kAppearMs);
            }
        } else {
            w = WaitShown(WindowKind(row.loop), kAppearMs);
        }
        appeared = w != nullptr;
        if (w) {
            Say("the %s is up", Name(row.loop));
            // The audio thread goes on while it is up: a block rendered within 400 ms.
            const long long before = h.blocks;
            for (const double until = NowMs() + 400; h.blocks == before && NowMs() < until;)
                ::Sleep(2);
            blocksWhileOpen = h.blocks - before;
            h.ArmClosing(row.closing);
            const double armed = NowMs();
            while (!h.closeReturned && NowMs() - armed < kLoopEndMs)
                ::Sleep(10);
            endedByClose = GoneWithin(w, kLoopEndMs) && (!dialog || GoneWithin(dialog, kLoopEndMs));
            Say("after the closing calls the %s %s", Name(row.loop), endedByClose ? "is gone" : "is STILL UP");
            // What is left is closed as a person would, so that the row can end: a menu with
            // Escape (its owner cancels the menu mode), a dialog with Cancel.
            if (dialog && row.loop == Loop::DialogSystemMenu && IsWindow(w) && IsWindowVisible(w)) {
                DWORD_PTR answer = 0;
                PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 0);
                GoneWithin(w, 200);
                if (IsWindow(dialog))
                    SendMessageTimeoutA(dialog, WM_CANCELMODE, 0, 0, SMTO_NORMAL, 2000, &answer);
                GoneWithin(w, 2000);
            }
            for (HWND left : {w, dialog})
                if (left && IsWindow(left) && IsWindowVisible(left))
                    PersonCloses(left);
            for (Kind k : {Kind::Menu, Kind::CustomDialog, Kind::FileDialog, Kind::CaptionDialog, Kind::MessageBox})
                for (HWND left : Shown(k))
                    PersonCloses(left);
        }
        userDone = true;
    });
    Fire(h, row.loop);
    h.Serve([&] { return userDone.load(); }, 25000);
    user.join();
    // The host's loop goes on a while: what the closed loop left posted runs now.
    h.Serve([] { return false; }, 600);

    ASSERT_TRUE(appeared) << "the " << Name(row.loop) << " never appeared";
    EXPECT_GT(blocksWhileOpen, 0) << "the audio thread rendered nothing while it was up";
    EXPECT_TRUE(h.closedInsideLoop) << "the host's timer never ran inside the modal loop";
    // With the editor closed but its window kept, a dialog may stay for the person to close;
    // once its owner or the instance goes, the loop ends.
    if (row.closing != Closing::EditorOnly)
        EXPECT_TRUE(endedByClose) << "the " << Name(row.loop) << " stayed up after " << Name(row.closing)
                                  << ": the closing did not end its modal loop";
    if (row.closing == Closing::InstanceAndLibrary) {
        h.Serve([&] { return h.LibraryGone(); }, 3000);
        EXPECT_TRUE(h.LibraryGone()) << "the library is still loaded 3 s after the loop returned";
    }
    CheckNothingWrittenAfterFree(h);
    Say("the row ended; the process lives");
}

class ClosedInsideModalLoop : public ::testing::TestWithParam<LoopRow> {};

TEST_P(ClosedInsideModalLoop, EndsTheLoopAndReadsNothingFreed)
{
    if (!InTheChildRun(kChildVariable, kChildWaitMs))
        return;
    RunLoopRow(GetParam());
}

const LoopRow kDialogRows[] = {
    {"FileEditClose", Loop::FileDialog, Closing::EditorOnly},
    {"FileEditCloseWindow", Loop::FileDialog, Closing::EditorAndWindow},
    {"FileClose", Loop::FileDialog, Closing::Instance},
    {"FileCloseFree", Loop::FileDialog, Closing::InstanceAndLibrary},
    {"CustomEditClose", Loop::CustomDialog, Closing::EditorOnly},
    {"CustomEditCloseWindow", Loop::CustomDialog, Closing::EditorAndWindow},
    {"CustomClose", Loop::CustomDialog, Closing::Instance},
    {"CustomCloseFree", Loop::CustomDialog, Closing::InstanceAndLibrary},
    {"CaptionEditClose", Loop::CaptionDialog, Closing::EditorOnly},
    {"CaptionEditCloseWindow", Loop::CaptionDialog, Closing::EditorAndWindow},
    {"CaptionClose", Loop::CaptionDialog, Closing::Instance},
    {"CaptionCloseFree", Loop::CaptionDialog, Closing::InstanceAndLibrary},
};
const LoopRow kBoxAndMenuRows[] = {
    {"BoxFromDispatcherEditClose", Loop::BoxFromDispatcher, Closing::EditorOnly},
    {"BoxFromDispatcherEditCloseWindow", Loop::BoxFromDispatcher, Closing::EditorAndWindow},
    {"BoxFromDispatcherClose", Loop::BoxFromDispatcher, Closing::Instance},
    {"BoxFromDispatcherCloseFree", Loop::BoxFromDispatcher, Closing::InstanceAndLibrary},
    {"BoxFromIdleEditClose", Loop::BoxFromIdle, Closing::EditorOnly},
    {"BoxFromIdleEditCloseWindow", Loop::BoxFromIdle, Closing::EditorAndWindow},
    {"BoxFromIdleClose", Loop::BoxFromIdle, Closing::Instance},
    {"BoxFromIdleCloseFree", Loop::BoxFromIdle, Closing::InstanceAndLibrary},
    {"RefusalBoxEditClose", Loop::RefusalBox, Closing::EditorOnly},
    {"RefusalBoxEditCloseWindow", Loop::RefusalBox, Closing::EditorAndWindow},
    {"RefusalBoxClose", Loop::RefusalBox, Closing::Instance},
    {"RefusalBoxCloseFree", Loop::RefusalBox, Closing::InstanceAndLibrary},
    {"SystemMenuEditClose", Loop::DialogSystemMenu, Closing::EditorOnly},
    {"SystemMenuEditCloseWindow", Loop::DialogSystemMenu, Closing::EditorAndWindow},
    {"SystemMenuClose", Loop::DialogSystemMenu, Closing::Instance},
    {"SystemMenuCloseFree", Loop::DialogSystemMenu, Closing::InstanceAndLibrary},
};

std::string RowName(const ::testing::TestParamInfo<LoopRow>& info) { return info.param.name; }
void PrintTo(const LoopRow& row, std::ostream* out) { *out << row.name; }

INSTANTIATE_TEST_SUITE_P(Dialogs, ClosedInsideModalLoop, ::testing::ValuesIn(kDialogRows), RowName);
INSTANTIATE_TEST_SUITE_P(BoxesAndMenus, ClosedInsideModalLoop, ::testing::ValuesIn(kBoxAndMenuRows), RowName);

// ---- A dialog fired again while it is open ----

struct RefireRow {
    const char* name;
    Loop loop;  // the file or the custom dialog
    bool storm; // automation for two seconds, or one more trigger 300 ms after the open
};

std::atomic<int> g_mostOpen{0};

void RunRefireRow(const RefireRow& row)
{
    Watchdog watchdog(
        kWatchdogMs,
        [] {
            return "HANG: the row did not end in " + std::to_string(kWatchdogMs) + " ms; up to " +
                   std::to_string(g_mostOpen.load()) + " dialogs of the component were open at once\n";
        },
        kHangExit);
    AddVectoredExceptionHandler(1, &OnFault);
    Host h(DialogOf(row.loop));
    ASSERT_NE(nullptr, h.effect);
    ASSERT_TRUE(h.editorOpen);
    h.Serve([] { return false; }, 300);
    const Kind kind = WindowKind(row.loop);

    std::atomic<int> most{0};
    std::atomic<bool> watching{true}, stormOver{false};
    std::thread watcher([&] {
        while (watching) {
            const int n = int(Shown(kind).size());
            if (n > most)
                most = n;
            g_mostOpen = most.load();
            ::Sleep(5);
        }
    });
    std::atomic<bool> userDone{false};
    std::atomic<int> closes{0}, opensAfterStorm{0};
    std::atomic<bool> firstAppeared{false};
    std::thread automation([&] {
        AEffect* effect = h.effect;
        if (row.storm) {
            const double until = NowMs() + 2000;
            for (int i = 0; NowMs() < until; ++i) {
                effect->setParameter(effect, kDialogParameter, i % 2 ? 0.75f : 1.0f);
                ::Sleep(1);
            }
        } else {
            effect->setParameter(effect, kDialogParameter, 1.0f);
            if (WaitShown(kind, kAppearMs)) {
                firstAppeared = true;
                ::Sleep(300);
                effect->setParameter(effect, kDialogParameter, 0.75f);
                ::Sleep(1200);
            }
        }
        stormOver = true;
    });
    std::thread user([&] {
        // During a storm the user closes what is open, between 0.9 and 1.4 s into it, so that
        // later triggers may open it again; the triggers of the last 0.6 s find it open.
        if (row.storm) {
            const double start = NowMs();
            while (!stormOver) {
                ::Sleep(50);
                const double t = NowMs() - start;
                if (t > 900 && t < 1400)
                    for (HWND w : Shown(kind)) {
                        // A person takes 600 ms over a close, however soon the dialog goes.
                        const double closing = NowMs();
                        PersonCloses(w);
                        ++closes;
                        while (NowMs() - closing < 600)
                            ::Sleep(10);
                        break;
                    }
            }
        } else {
            while (!stormOver)
                ::Sleep(20);
        }
        // The dialog open when the triggers stop is closed; then none may open again: what
        // the triggers asked for while it ran is dropped. A busy machine may make that one
        // appear only well after the triggers: it gets the whole appear bound.
        if (HWND w = WaitShown(kind, kAppearMs)) {
            PersonCloses(w);
            GoneWithin(w, 2000);
        }
        for (int i = 0; i < 12; ++i) {
            HWND again = WaitShown(kind, 1500);
            if (!again)
                break;
            ++opensAfterStorm;
            PersonCloses(again);
            GoneWithin(again, 2000);
        }
        userDone = true;
    });
    h.Serve([&] { return userDone.load(); }, 30000);
    automation.join();
    user.join();
    h.Serve([] { return false; }, 500);
    watching = false;
    watcher.join();
    const int leftOver = int(Shown(kind).size());

    if (!row.storm) {
        ASSERT_TRUE(firstAppeared) << "the " << Name(row.loop) << " never appeared";
    }
    EXPECT_LE(most, 1) << "up to " << most << " " << Name(row.loop) << "s of the component were open at once";
    EXPECT_GE(most, 1) << "no " << Name(row.loop) << " opened at all";
    EXPECT_EQ(0, leftOver) << Name(row.loop) << "s left open after all were closed";
    EXPECT_EQ(0, opensAfterStorm) << "a " << Name(row.loop) << " opened again after the triggers stopped and the "
                                  << "open one was closed: a posted open for a dialog that ran was not dropped";
    Say("%s: at most %d open at once, %d closed by the user during the storm", row.name, int(most), int(closes));
    CheckNothingWrittenAfterFree(h);
}

void PrintTo(const RefireRow& row, std::ostream* out) { *out << row.name; }

class FiredWhileOpen : public ::testing::TestWithParam<RefireRow> {};

TEST_P(FiredWhileOpen, OpensNoSecondDialogOfTheComponent)
{
    if (!InTheChildRun(kChildVariable, kChildWaitMs))
        return;
    RunRefireRow(GetParam());
}

const RefireRow kRefireRows[] = {
    {"FileOnceMore", Loop::FileDialog, false},
    {"CustomOnceMore", Loop::CustomDialog, false},
    {"FileAutomatedTwoSeconds", Loop::FileDialog, true},
    {"CustomAutomatedTwoSeconds", Loop::CustomDialog, true},
};

INSTANTIATE_TEST_SUITE_P(Trigger, FiredWhileOpen, ::testing::ValuesIn(kRefireRows),
                         [](const ::testing::TestParamInfo<RefireRow>& info) { return std::string(info.param.name); });

struct FreedListSetup {
    FreedListSetup()
    {
        InitializeCriticalSection(&g_freedLock);
        g_freed = new std::vector<FreedBlock>;
        g_freed->reserve(kMostKept);
    }
} g_freedListSetup;

}  // namespace
