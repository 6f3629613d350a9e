/*
 * Swaps entries of the program's import table for functions that count calls made under the engine
 * lock, then pass them on to the system. The first watch looks up the system's functions and
 * points the imports here; they stay pointed for good, and a global flag that the watch sets and
 * clears decides whether anything is noted. A noted call raises a counter chosen by function and
 * by what is waited for, and the first one also stores its stack. The reports are built from these
 * tables, which all watches share, so a new watch clears the results of the one before.
 */
#include "tests/graphwait/LockedCalls.h"

#include <windows.h>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include "engine/codegen/EngineMutex.h"
#include "tests/support/PoisonedFree.h"

namespace {

// The order matters: the name, library and note tables are indexed by these values, and the waits
// must stay in one run from kWaitForSingleObject to kSignalObjectAndWait, because the report tests
// that range.
enum Call {
    kCreateThread,
    kBeginThreadEx,
    kResumeThread,
    kWaitForSingleObject,
    kWaitForSingleObjectEx,
    kWaitForMultipleObjects,
    kWaitForMultipleObjectsEx,
    kMsgWaitForMultipleObjects,
    kSignalObjectAndWait,
    kSleep,
    kSleepEx,
    kSendMessageA,
    kSendMessageW,
    kSendMessageTimeoutA,
    kGetWindowTextA,
    kSetWindowTextA,
    kCallCount
};

const char* const kNames[kCallCount] = {
    "CreateThread",       "_beginthreadex",         "ResumeThread",         "WaitForSingleObject",
    "WaitForSingleObjectEx", "WaitForMultipleObjects", "WaitForMultipleObjectsEx", "MsgWaitForMultipleObjects",
    "SignalObjectAndWait", "Sleep",                 "SleepEx",              "SendMessageA",
    "SendMessageW",       "SendMessageTimeoutA",    "GetWindowTextA",       "SetWindowTextA",
};

const char* const kLibraries[kCallCount] = {
    "kernel32.dll", "msvcrt.dll",   "kernel32.dll", "kernel32.dll", "kernel32.dll", "kernel32.dll",
    "kernel32.dll", "user32.dll",   "kernel32.dll", "kernel32.dll", "kernel32.dll", "user32.dll",
    "user32.dll",   "user32.dll",   "user32.dll",   "user32.dll",
};

// What a call waits for: a thread (its start, its end), or an object that another thread
// sets (an event, a semaphore), which may be a lock that is held only for a moment.
enum Kind { kThread, kObject, kKinds };
// Return addresses kept for a first call; a shallower stack leaves null entries, which end the
// printed list.
constexpr int kFrames = 8;

std::atomic<bool> g_watching{false};
std::atomic<long> g_counts[kCallCount][kKinds];
// Meaningful where the matching count is above zero; cleared when a watch starts.
void* g_firstStack[kCallCount][kKinds][kFrames];
bool g_installed = false;

using CaptureStack = USHORT(WINAPI*)(ULONG, ULONG, PVOID*, PULONG);
CaptureStack g_captureStack;
using ThreadIdOf = DWORD(WINAPI*)(HANDLE);
ThreadIdOf g_threadIdOf;

// Calls that are not handle waits use the default kind, so thread starts, sleeps and messages are
// reported together with the joins.
void Note(Call call, Kind kind = kThread)
{
    // The flag is tested first, so without a watch the mutex is not even asked. A thread that does
    // not hold the engine lock can block here without being noted.
    if (!g_watching.load() || !EngineMutex.IsHeldByCallingThread())
        return;
    // The old count is compared, so the stack is taken when the count goes from 0 to 1 and later
    // calls leave it alone. The two innermost frames are skipped, as they belong to the noting
    // itself.
    if (g_counts[call][kind]++ == 0 && g_captureStack)
        g_captureStack(2, kFrames, g_firstStack[call][kind], nullptr);
}

// A wait with a time-out is noted by what it waits for.
void NoteWait(Call call, DWORD count, const HANDLE* handles, DWORD ms)
{
    if (!ms || !g_watching.load() || !EngineMutex.IsHeldByCallingThread())
        return;
    // One thread among the handles makes the whole wait a join: an event and a thread give
    // kThread, two events give kObject. GetThreadId returns 0 for a handle that is not a thread's.
    Kind kind = kObject;
    for (DWORD i = 0; i < count; ++i)
        if (g_threadIdOf && g_threadIdOf(handles[i]))
            kind = kThread;
    Note(call, kind);
}

// A message to a window of another thread waits for that thread.
bool OtherThreads(HWND window) { return GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId(); }

// The system's own functions, looked up before any import is pointed elsewhere, so that no
// note runs a lookup or a first-time initialisation of its own.
FARPROC g_real[kCallCount];

// F must be the exact type of the function behind the index, calling convention included, since
// the cast checks nothing.
template <typename F>
F Real(Call call)
{
    return reinterpret_cast<F>(g_real[call]);
}

// Callers arrive through the import table with arguments laid out for the original, so this
// function and those below must keep the original's signature and calling convention. They note
// before calling on, so that a call that never returns is counted too.
HANDLE WINAPI NoteCreateThread(LPSECURITY_ATTRIBUTES a, SIZE_T s, LPTHREAD_START_ROUTINE f, LPVOID p, DWORD fl,
                               LPDWORD id)
{
    Note(kCreateThread);
    auto real = Real<decltype(&CreateThread)>(kCreateThread);
    return real(a, s, f, p, fl, id);
}

using BeginThreadEx = uintptr_t(__cdecl*)(void*, unsigned, unsigned(__stdcall*)(void*), void*, unsigned, unsigned*);
// The runtime's own call to CreateThread goes through the runtime's imports, which are not
// touched, so such a start is counted once.
uintptr_t __cdecl NoteBeginThreadEx(void* a, unsigned s, unsigned(__stdcall* f)(void*), void* p, unsigned fl,
                                    unsigned* id)
{
    Note(kBeginThreadEx);
    auto real = Real<BeginThreadEx>(kBeginThreadEx);
    return real(a, s, f, p, fl, id);
}

DWORD WINAPI NoteResumeThread(HANDLE h)
{
    Note(kResumeThread);
    auto real = Real<decltype(&ResumeThread)>(kResumeThread);
    return real(h);
}

DWORD WINAPI NoteWaitForSingleObject(HANDLE h, DWORD ms)
{
    NoteWait(kWaitForSingleObject, 1, &h, ms);
    auto real = Real<decltype(&WaitForSingleObject)>(kWaitForSingleObject);
    return real(h, ms);
}

DWORD WINAPI NoteWaitForSingleObjectEx(HANDLE h, DWORD ms, BOOL alertable)
{
    NoteWait(kWaitForSingleObjectEx, 1, &h, ms);
    auto real = Real<decltype(&WaitForSingleObjectEx)>(kWaitForSingleObjectEx);
    return real(h, ms, alertable);
}

DWORD WINAPI NoteWaitForMultipleObjects(DWORD n, const HANDLE* h, BOOL all, DWORD ms)
{
    NoteWait(kWaitForMultipleObjects, n, h, ms);
    auto real = Real<decltype(&WaitForMultipleObjects)>(kWaitForMultipleObjects);
    return real(n, h, all, ms);
}

DWORD WINAPI NoteWaitForMultipleObjectsEx(DWORD n, const HANDLE* h, BOOL all, DWORD ms, BOOL alertable)
{
    NoteWait(kWaitForMultipleObjectsEx, n, h, ms);
    auto real = Real<decltype(&WaitForMultipleObjectsEx)>(kWaitForMultipleObjectsEx);
    return real(n, h, all, ms, alertable);
}

DWORD WINAPI NoteMsgWaitForMultipleObjects(DWORD n, const HANDLE* h, BOOL all, DWORD ms, DWORD mask)
{
    NoteWait(kMsgWaitForMultipleObjects, n, h, ms);
    auto real = Real<decltype(&MsgWaitForMultipleObjects)>(kMsgWaitForMultipleObjects);
    return real(n, h, all, ms, mask);
}

// The handle being signalled does not block, so the waited-for handle alone decides the kind.
DWORD WINAPI NoteSignalObjectAndWait(HANDLE signal, HANDLE wait, DWORD ms, BOOL alertable)
{
    NoteWait(kSignalObjectAndWait, 1, &wait, ms);
    auto real = Real<decltype(&SignalObjectAndWait)>(kSignalObjectAndWait);
    return real(signal, wait, ms, alertable);
}

VOID WINAPI NoteSleep(DWORD ms)
{
    // Sleep(0) merely gives up the time slice, so it is not noted.
    if (ms)
        Note(kSleep);
    auto real = Real<decltype(&Sleep)>(kSleep);
    real(ms);
}

DWORD WINAPI NoteSleepEx(DWORD ms, BOOL alertable)
{
    if (ms)
        Note(kSleepEx);
    auto real = Real<decltype(&SleepEx)>(kSleepEx);
    return real(ms, alertable);
}

LRESULT WINAPI NoteSendMessageA(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (OtherThreads(w))
        Note(kSendMessageA);
    auto real = Real<decltype(&SendMessageA)>(kSendMessageA);
    return real(w, m, wp, lp);
}

LRESULT WINAPI NoteSendMessageW(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (OtherThreads(w))
        Note(kSendMessageW);
    auto real = Real<decltype(&SendMessageW)>(kSendMessageW);
    return real(w, m, wp, lp);
}

// Noted whatever its time-out, unlike the handle waits.
LRESULT WINAPI NoteSendMessageTimeoutA(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT flags, UINT ms, PDWORD_PTR result)
{
    if (OtherThreads(w))
        Note(kSendMessageTimeoutA);
    auto real = Real<decltype(&SendMessageTimeoutA)>(kSendMessageTimeoutA);
    return real(w, m, wp, lp, flags, ms, result);
}

int WINAPI NoteGetWindowTextA(HWND w, LPSTR text, int n)
{
    // Within one process the text is fetched by sending WM_GETTEXT, so the owning thread has to
    // answer, as with SendMessage.
    if (OtherThreads(w))
        Note(kGetWindowTextA);
    auto real = Real<decltype(&GetWindowTextA)>(kGetWindowTextA);
    return real(w, text, n);
}

BOOL WINAPI NoteSetWindowTextA(HWND w, LPCSTR text)
{
    if (OtherThreads(w))
        Note(kSetWindowTextA);
    auto real = Real<decltype(&SetWindowTextA)>(kSetWindowTextA);
    return real(w, text);
}

void Install()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Must follow the order of Call; a swapped pair would still compile but send calls to the
    // wrong function.
    void* const notes[kCallCount] = {
        reinterpret_cast<void*>(&NoteCreateThread),          reinterpret_cast<void*>(&NoteBeginThreadEx),
        reinterpret_cast<void*>(&NoteResumeThread),          reinterpret_cast<void*>(&NoteWaitForSingleObject),
        reinterpret_cast<void*>(&NoteWaitForSingleObjectEx), reinterpret_cast<void*>(&NoteWaitForMultipleObjects),
        reinterpret_cast<void*>(&NoteWaitForMultipleObjectsEx),
        reinterpret_cast<void*>(&NoteMsgWaitForMultipleObjects),
        reinterpret_cast<void*>(&NoteSignalObjectAndWait),   reinterpret_cast<void*>(&NoteSleep),
        reinterpret_cast<void*>(&NoteSleepEx),               reinterpret_cast<void*>(&NoteSendMessageA),
        reinterpret_cast<void*>(&NoteSendMessageW),          reinterpret_cast<void*>(&NoteSendMessageTimeoutA),
        reinterpret_cast<void*>(&NoteGetWindowTextA),        reinterpret_cast<void*>(&NoteSetWindowTextA),
    };
    // The libraries are never freed, which keeps these pointers valid for the program's life.
    for (int i = 0; i < kCallCount; ++i)
        g_real[i] = GetProcAddress(LoadLibraryA(kLibraries[i]), kNames[i]);
    g_captureStack = reinterpret_cast<CaptureStack>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "RtlCaptureStackBackTrace"));
    g_threadIdOf = reinterpret_cast<ThreadIdOf>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetThreadId"));
    bool pointed[kCallCount] = {};
    // An import whose real function was not found is left alone, so no note can call on through a
    // null pointer.
    for (int i = 0; i < kCallCount; ++i)
        pointed[i] = g_real[i] && ReplaceImport(GetModuleHandleA(nullptr), kLibraries[i], kNames[i],
                                                reinterpret_cast<DWORD_PTR>(notes[i]));
    // Either way of starting a thread is enough, as a program may import just one of them.
    g_installed = (pointed[kCreateThread] || pointed[kBeginThreadEx]) && pointed[kWaitForSingleObject];
}

}  // namespace

namespace {

// "WaitForSingleObject on a thread: 12 calls, first at 0x... < 0x... < ...".
std::vector<std::string> Lines(Kind kind)
{
    std::vector<std::string> lines;
    for (int i = 0; i < kCallCount; ++i) {
        const long count = g_counts[i][kind].load();
        if (!count)
            continue;
        char line[256];
        int at = std::snprintf(line, sizeof line, "%s%s: %ld calls, first at", kNames[i],
                               i >= kWaitForSingleObject && i <= kSignalObjectAndWait
                                   ? (kind == kThread ? " on a thread" : " on another object")
                                   : "",
                               count);
        // Stops at a null frame, or when fewer than about 16 characters remain for the separator
        // and the next address.
        for (int f = 0; f < kFrames && g_firstStack[i][kind][f] && at < int(sizeof line) - 16; ++f)
            at += std::snprintf(line + at, sizeof line - size_t(at), "%s%p", f ? " < " : " ", g_firstStack[i][kind][f]);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

LockedCallWatch::LockedCallWatch()
{
    Install();
    // Cleared before watching is switched on, so that no note of this watch is wiped.
    for (int i = 0; i < kCallCount; ++i)
        for (int k = 0; k < kKinds; ++k) {
            g_counts[i][k] = 0;
            for (void*& frame : g_firstStack[i][k])
                frame = nullptr;
        }
    g_watching = true;
}

LockedCallWatch::~LockedCallWatch() { g_watching = false; }

bool LockedCallWatch::Installed() const { return g_installed; }

std::vector<std::string> LockedCallWatch::Found() const { return Lines(kThread); }

// Just the handle waits can record this kind, so sleeps and messages never appear here.
std::vector<std::string> LockedCallWatch::ObjectWaits() const { return Lines(kObject); }
