/*
 * Loads a plug-in's library, calls its entry, answers the calls it makes back to the host, and
 * unloads it again. Calls into the plug-in run under a PluginStep, whose text in g_step
 * ReportCrash prints if a fault ends the process. A watcher thread, started once the library has
 * loaded, answers message boxes and records them in g_shown. HostCallback answers from the one
 * HostSettings behind Host(), so set its values before Load, whose entry call may already ask for
 * them. Dispatch needs a successful Load, as it does not test the effect pointer.
 */
#include "tools/host/PluginHost.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>

#include "tools/SystemMessage.h"

namespace {

// The text of the innermost step, or null outside plug-in calls. Just the pointer is kept, so the
// text must outlive its PluginStep.
const char* volatile g_step = nullptr;

const char* ExceptionName(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK: return "floating-point exception";
    default: return "exception";
    }
}

// Runs as the unhandled-exception filter. With g_step at "effClose" and a bad read, the line
// begins "host: error: the plug-in crashed in effClose: access violation 0xC0000005".
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    const char* step = g_step;
    // TerminateProcess does not flush the C streams, so buffered stdout lines would be lost;
    // flushed first, they also come before the error.
    std::fflush(stdout);
    std::fprintf(stderr, "host: error: %s %s: %s 0x%08lX at address 0x%08lX\n",
                 step ? "the plug-in crashed in" : "the host crashed", step ? step : "outside any plug-in call",
                 ExceptionName(record->ExceptionCode), static_cast<unsigned long>(record->ExceptionCode),
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record->ExceptionAddress)));
    std::fflush(stderr);
    // Not ExitProcess: the other threads would be stopped where they stand, and the unload
    // of the libraries that follows can wait for ever on a lock one of them held.
    TerminateProcess(GetCurrentProcess(), kExitCrash);
    return EXCEPTION_EXECUTE_HANDLER;
}

std::atomic<bool> g_watching{false};
HANDLE g_watcher = nullptr;
HANDLE g_stopWatching = nullptr;  // set when the watcher is to end
std::mutex g_shownLock;
std::vector<ShownMessageBox> g_shown;

// A message box holds only its text, perhaps an icon, and buttons; a dialog of the
// plug-in's own has other controls and is left alone.
BOOL CALLBACK CheckMessageBoxControl(HWND control, LPARAM result)
{
    char className[16] = {};
    GetClassNameA(control, className, sizeof(className));
    if (lstrcmpiA(className, "Static") != 0 && lstrcmpiA(className, "Button") != 0)
        *reinterpret_cast<bool*>(result) = false;
    return TRUE;
}

// The boxes answered and not yet gone (the watcher's own): a box stays up until its thread
// takes the click, which a busy thread takes late, and is answered and counted once.
std::vector<HWND> g_answered;

bool Answered(HWND window)
{
    return std::find(g_answered.begin(), g_answered.end(), window) != g_answered.end();
}

// Windows can give a destroyed window's handle value to a new window, so a stale entry could make
// a later box pass as answered.
void ForgetClosedBoxes()
{
    g_answered.erase(std::remove_if(g_answered.begin(), g_answered.end(), [](HWND w) { return !IsWindow(w); }),
                     g_answered.end());
}

BOOL CALLBACK AnswerMessageBox(HWND window, LPARAM)
{
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    // EnumWindows also yields other processes' windows. A box not yet visible is passed over and
    // found by a later round.
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) || Answered(window))
        return TRUE;
    char className[16] = {};
    GetClassNameA(window, className, sizeof(className));
    // This is the system's class for dialogs in general, so the controls checked below decide
    // whether it is a message box.
    if (std::strcmp(className, "#32770") != 0)
        return TRUE;
    // A message box keeps its text in the static control 0xFFFF.
    HWND text = GetDlgItem(window, 0xFFFF);
    bool onlyTextAndButtons = true;
    EnumChildWindows(window, &CheckMessageBoxControl, reinterpret_cast<LPARAM>(&onlyTextAndButtons));
    if (!text || !onlyTextAndButtons)
        return TRUE;
    // The text as the control keeps it, without a message: GetWindowText would send
    // WM_GETTEXT to the box's thread and wait until that thread takes messages again,
    // while every other box waits unanswered.
    wchar_t wide[1024] = {};
    InternalGetWindowText(text, wide, static_cast<int>(std::size(wide)));
    char message[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, message, sizeof(message), nullptr, nullptr);
    // The first button that exists wins: OK/Cancel is answered with IDOK (1), Yes/No/Cancel with
    // IDYES (6), Retry/Cancel with IDCANCEL (2).
    const int buttons[] = {IDOK, IDYES, IDCANCEL, IDNO};
    for (int id : buttons) {
        HWND button = GetDlgItem(window, id);
        if (button) {
            std::printf("host: the plug-in showed a message box: \"%s\" (answered with button %d)\n", message, id);
            std::fflush(stdout);
            // Posted rather than sent, so the watcher does not wait for the box's thread.
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            g_answered.push_back(window);
            // Other threads read g_shown through MessageBoxesShown, while g_answered belongs to
            // the watcher alone and needs no lock.
            std::lock_guard<std::mutex> guard(g_shownLock);
            g_shown.push_back({message, thread});
            break;
        }
    }
    return TRUE;
}

DWORD WINAPI WatchMessageBoxes(LPVOID firstRound)
{
    while (g_watching) {
        ForgetClosedBoxes();
        EnumWindows(&AnswerMessageBox, 0);
        if (firstRound) {
            SetEvent(static_cast<HANDLE>(firstRound));
            // The starting thread closes this event once it has woken, so it must not be signalled
            // a second time.
            firstRound = nullptr;
        }
        // Every 100 ms, and at once when told to stop.
        if (g_stopWatching)
            WaitForSingleObject(g_stopWatching, 100);
        else
            Sleep(100);
    }
    return 0;
}

} // namespace

// Steps nest: each object remembers the text it replaced and its destructor puts that back, so a
// crash after an inner step is charged to the outer one again.
PluginStep::PluginStep(const char* step) : m_previous(g_step)
{
    g_step = step;
}

PluginStep::~PluginStep()
{
    g_step = m_previous;
}

void InstallCrashReport()
{
    // Keeps the system from opening its own error dialogs, which would hold an unattended host
    // until someone closed them.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(&ReportCrash);
}

void StartMessageBoxWatcher()
{
    // A call while the watcher runs does nothing, so each library load can make one. g_watcher is
    // tested without a lock: starting and stopping must not overlap.
    if (g_watcher)
        return;
    // Set before the thread exists: a watcher that found it false would end without signalling the
    // first round, and the wait below would never return.
    g_watching = true;
    // The event is manual-reset and stays set after a stop. Left set on a restart, it would end
    // the watcher's waits at once and make its loop spin.
    if (!g_stopWatching)
        g_stopWatching = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    else
        ResetEvent(g_stopWatching);
    // The first round sets up what the thread's window calls need; it is over before the
    // host goes on, so that nothing it makes falls into what the host measures next.
    HANDLE firstRound = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_watcher = CreateThread(nullptr, 0, &WatchMessageBoxes, firstRound, 0, nullptr);
    if (g_watcher && firstRound)
        WaitForSingleObject(firstRound, INFINITE);
    if (firstRound)
        CloseHandle(firstRound);
}

void StopMessageBoxWatcher()
{
    if (!g_watcher)
        return;
    // Cleared before the event is set, so that the woken watcher finds the loop condition false.
    g_watching = false;
    if (g_stopWatching)
        SetEvent(g_stopWatching);
    WaitForSingleObject(g_watcher, INFINITE);
    CloseHandle(g_watcher);
    g_watcher = nullptr;
}

std::vector<ShownMessageBox> MessageBoxesShown()
{
    std::lock_guard<std::mutex> guard(g_shownLock);
    return g_shown;
}

HostSettings& Host()
{
    static HostSettings settings;
    return settings;
}

// The plug-in may call this from inside its entry, before its effect exists; no answer here
// depends on the effect argument.
VstIntPtr VSTCALLBACK HostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterWantMidi:
        Host().wantsMidi = true;
        return 1;
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(Host().sampleRate);
    case audioMasterGetBlockSize:
        return Host().blockSize;
    case audioMasterGetProductString:
        if (ptr)
            CopyHostText(static_cast<char*>(ptr), "Console host", kVstMaxProductStrLen);
        return 1;
    case audioMasterGetLanguage:
        return 1; // English
    case audioMasterCanDo: {
        const char* text = static_cast<const char*>(ptr);
        if (text && (std::strcmp(text, "sendVstEvents") == 0 || std::strcmp(text, "sendVstMidiEvent") == 0 ||
                     std::strcmp(text, "sizeWindow") == 0))
            return 1;
        return 0;
    }
    case audioMasterSizeWindow: {
        HWND frame = Host().editorFrame;
        if (!frame || index <= 0 || value <= 0)
            return 0;
        // index and value are the client width and height. The frame is added around them, which
        // can move left and top below zero: with a 3-pixel border, width 160 becomes -3 to 163, so
        // the window is 166 wide.
        RECT r = {0, 0, index, static_cast<LONG>(value)};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongA(frame, GWL_EXSTYLE)));
        SetWindowPos(frame, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        return 1;
    }
    default:
        return 0;
    }
}

std::string SystemMessage(DWORD code)
{
    std::string message = SystemErrorText(code);
    return message.empty() ? "error " + std::to_string(code) : message + " (error " + std::to_string(code) + ")";
}

LoadedPlugin::~LoadedPlugin()
{
    Close();
}

int LoadPluginLibrary(const std::string& path, HMODULE& module, VstPluginMainProc& entry, std::string& error)
{
    // Checked first, so that a wrong path ends as a usage error (1), while a file that exists but
    // does not load is a plug-in error (2).
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        error = "no plug-in file " + path;
        return kExitUsage;
    }
    {
        PluginStep step("loading the library (DllMain)");
        module = LoadLibraryA(path.c_str());
    }
    if (!module) {
        error = "cannot load the plug-in " + path + ": " + SystemMessage(GetLastError());
        return kExitPlugin;
    }
    // Only now: no thread of the host's may run beside the loader (see the header).
    StartMessageBoxWatcher();
    entry = reinterpret_cast<VstPluginMainProc>(reinterpret_cast<void*>(GetProcAddress(module, "main")));
    if (!entry) {
        error = "the plug-in " + path + " has no entry \"main\"";
        return kExitPlugin;
    }
    return kExitOk;
}

// Expects a closed object, since a module already held would be overwritten. After a failure the
// library may stay loaded until Close or the destructor; m_effect is then null, so effClose is not
// sent.
int LoadedPlugin::Load(const std::string& path, std::string& error)
{
    VstPluginMainProc entry = nullptr;
    const int loaded = LoadPluginLibrary(path, m_module, entry, error);
    if (loaded != kExitOk)
        return loaded;
    {
        PluginStep step("its entry main");
        m_effect = entry(&HostCallback);
    }
    if (!m_effect) {
        error = "the plug-in returned no effect (its entry main answered null)";
        return kExitPlugin;
    }
    if (m_effect->magic != kEffectMagic) {
        char text[96];
        std::snprintf(text, sizeof(text), "the effect record has the magic 0x%08lX, not 'VstP' (0x%08lX)",
                      static_cast<unsigned long>(static_cast<uint32_t>(m_effect->magic)),
                      static_cast<unsigned long>(static_cast<uint32_t>(kEffectMagic)));
        error = text;
        m_effect = nullptr; // not a record this host may call into
        return kExitPlugin;
    }
    if (!m_effect->dispatcher) {
        error = "the effect record has no dispatcher";
        m_effect = nullptr;
        return kExitPlugin;
    }
    return kExitOk;
}

// effClose goes first because the dispatcher's code lives in the library. Both pointers are
// nulled, so the destructor does nothing after an explicit Close.
void LoadedPlugin::Close()
{
    if (m_effect) {
        PluginStep step("effClose");
        m_effect->dispatcher(m_effect, effClose, 0, 0, nullptr, 0.0f);
        m_effect = nullptr;
    }
    if (m_module) {
        PluginStep step("unloading the library (DllMain)");
        FreeLibrary(m_module);
        m_module = nullptr;
    }
}

VstIntPtr LoadedPlugin::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    struct Named {
        VstInt32 opcode;
        const char* name;
    };
    static const Named names[] = {
        {effOpen, "effOpen"},
        {effGetProgram, "effGetProgram"},
        {effGetProgramName, "effGetProgramName"},
        {effGetParamLabel, "effGetParamLabel"},
        {effGetParamDisplay, "effGetParamDisplay"},
        {effGetParamName, "effGetParamName"},
        {effSetSampleRate, "effSetSampleRate"},
        {effSetBlockSize, "effSetBlockSize"},
        {effMainsChanged, "effMainsChanged"},
        {effEditGetRect, "effEditGetRect"},
        {effEditOpen, "effEditOpen"},
        {effEditClose, "effEditClose"},
        {effEditIdle, "effEditIdle"},
        {effProcessEvents, "effProcessEvents"},
        {effGetPlugCategory, "effGetPlugCategory"},
        {effGetEffectName, "effGetEffectName"},
        {effGetVendorString, "effGetVendorString"},
        {effGetProductString, "effGetProductString"},
        {effGetVendorVersion, "effGetVendorVersion"},
        {effCanDo, "effCanDo"},
        {effGetVstVersion, "effGetVstVersion"},
    };
    // Starts with the number, which a name from the table replaces: effEditOpen gives "the
    // dispatcher (effEditOpen)".
    char step[64];
    std::snprintf(step, sizeof(step), "the dispatcher (opcode %ld)", static_cast<long>(opcode));
    for (const Named& n : names) {
        if (n.opcode == opcode)
            std::snprintf(step, sizeof(step), "the dispatcher (%s)", n.name);
    }
    // The text lives in this stack frame. The guard is declared after it and so destroyed first,
    // which takes the pointer out of g_step before the buffer goes.
    PluginStep guard(step);
    return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
}
