#include "tests/graphwait/LockedCalls.h"

#include <windows.h>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include "engine/codegen/EngineMutex.h"
#include "tests/support/PoisonedFree.h"

namespace {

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

std::atomic<bool> g_watching{false};
std::atomic<long> g_counts[kCallCount];
std::atomic<void*> g_firstFrom[kCallCount];
bool g_installed = false;

void Note(Call call, void* from)
{
    if (!g_watching.load() || !EngineMutex.IsHeldByCallingThread())
        return;
    if (g_counts[call]++ == 0)
        g_firstFrom[call] = from;
}

// A message to a window of another thread waits for that thread.
bool OtherThreads(HWND window) { return GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId(); }

// The system's own functions, looked up before any import is pointed elsewhere, so that no
// note runs a lookup or a first-time initialisation of its own.
FARPROC g_real[kCallCount];

template <typename F>
F Real(Call call)
{
    return reinterpret_cast<F>(g_real[call]);
}

#define FROM __builtin_return_address(0)

HANDLE WINAPI NoteCreateThread(LPSECURITY_ATTRIBUTES a, SIZE_T s, LPTHREAD_START_ROUTINE f, LPVOID p, DWORD fl,
                               LPDWORD id)
{
    Note(kCreateThread, FROM);
    auto real = Real<decltype(&CreateThread)>(kCreateThread);
    return real(a, s, f, p, fl, id);
}

using BeginThreadEx = uintptr_t(__cdecl*)(void*, unsigned, unsigned(__stdcall*)(void*), void*, unsigned, unsigned*);
uintptr_t __cdecl NoteBeginThreadEx(void* a, unsigned s, unsigned(__stdcall* f)(void*), void* p, unsigned fl,
                                    unsigned* id)
{
    Note(kBeginThreadEx, FROM);
    auto real = Real<BeginThreadEx>(kBeginThreadEx);
    return real(a, s, f, p, fl, id);
}

DWORD WINAPI NoteResumeThread(HANDLE h)
{
    Note(kResumeThread, FROM);
    auto real = Real<decltype(&ResumeThread)>(kResumeThread);
    return real(h);
}

DWORD WINAPI NoteWaitForSingleObject(HANDLE h, DWORD ms)
{
    if (ms)
        Note(kWaitForSingleObject, FROM);
    auto real = Real<decltype(&WaitForSingleObject)>(kWaitForSingleObject);
    return real(h, ms);
}

DWORD WINAPI NoteWaitForSingleObjectEx(HANDLE h, DWORD ms, BOOL alertable)
{
    if (ms)
        Note(kWaitForSingleObjectEx, FROM);
    auto real = Real<decltype(&WaitForSingleObjectEx)>(kWaitForSingleObjectEx);
    return real(h, ms, alertable);
}

DWORD WINAPI NoteWaitForMultipleObjects(DWORD n, const HANDLE* h, BOOL all, DWORD ms)
{
    if (ms)
        Note(kWaitForMultipleObjects, FROM);
    auto real = Real<decltype(&WaitForMultipleObjects)>(kWaitForMultipleObjects);
    return real(n, h, all, ms);
}

DWORD WINAPI NoteWaitForMultipleObjectsEx(DWORD n, const HANDLE* h, BOOL all, DWORD ms, BOOL alertable)
{
    if (ms)
        Note(kWaitForMultipleObjectsEx, FROM);
    auto real = Real<decltype(&WaitForMultipleObjectsEx)>(kWaitForMultipleObjectsEx);
    return real(n, h, all, ms, alertable);
}

DWORD WINAPI NoteMsgWaitForMultipleObjects(DWORD n, const HANDLE* h, BOOL all, DWORD ms, DWORD mask)
{
    if (ms)
        Note(kMsgWaitForMultipleObjects, FROM);
    auto real = Real<decltype(&MsgWaitForMultipleObjects)>(kMsgWaitForMultipleObjects);
    return real(n, h, all, ms, mask);
}

DWORD WINAPI NoteSignalObjectAndWait(HANDLE signal, HANDLE wait, DWORD ms, BOOL alertable)
{
    if (ms)
        Note(kSignalObjectAndWait, FROM);
    auto real = Real<decltype(&SignalObjectAndWait)>(kSignalObjectAndWait);
    return real(signal, wait, ms, alertable);
}

VOID WINAPI NoteSleep(DWORD ms)
{
    if (ms)
        Note(kSleep, FROM);
    auto real = Real<decltype(&Sleep)>(kSleep);
    real(ms);
}

DWORD WINAPI NoteSleepEx(DWORD ms, BOOL alertable)
{
    if (ms)
        Note(kSleepEx, FROM);
    auto real = Real<decltype(&SleepEx)>(kSleepEx);
    return real(ms, alertable);
}

LRESULT WINAPI NoteSendMessageA(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (OtherThreads(w))
        Note(kSendMessageA, FROM);
    auto real = Real<decltype(&SendMessageA)>(kSendMessageA);
    return real(w, m, wp, lp);
}

LRESULT WINAPI NoteSendMessageW(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (OtherThreads(w))
        Note(kSendMessageW, FROM);
    auto real = Real<decltype(&SendMessageW)>(kSendMessageW);
    return real(w, m, wp, lp);
}

LRESULT WINAPI NoteSendMessageTimeoutA(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT flags, UINT ms, PDWORD_PTR result)
{
    if (OtherThreads(w))
        Note(kSendMessageTimeoutA, FROM);
    auto real = Real<decltype(&SendMessageTimeoutA)>(kSendMessageTimeoutA);
    return real(w, m, wp, lp, flags, ms, result);
}

int WINAPI NoteGetWindowTextA(HWND w, LPSTR text, int n)
{
    if (OtherThreads(w))
        Note(kGetWindowTextA, FROM);
    auto real = Real<decltype(&GetWindowTextA)>(kGetWindowTextA);
    return real(w, text, n);
}

BOOL WINAPI NoteSetWindowTextA(HWND w, LPCSTR text)
{
    if (OtherThreads(w))
        Note(kSetWindowTextA, FROM);
    auto real = Real<decltype(&SetWindowTextA)>(kSetWindowTextA);
    return real(w, text);
}

#undef FROM

void Install()
{
    static bool done = false;
    if (done)
        return;
    done = true;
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
    for (int i = 0; i < kCallCount; ++i)
        g_real[i] = GetProcAddress(LoadLibraryA(kLibraries[i]), kNames[i]);
    bool pointed[kCallCount] = {};
    for (int i = 0; i < kCallCount; ++i)
        pointed[i] = g_real[i] && ReplaceImport(GetModuleHandleA(nullptr), kLibraries[i], kNames[i],
                                                reinterpret_cast<DWORD_PTR>(notes[i]));
    g_installed = (pointed[kCreateThread] || pointed[kBeginThreadEx]) && pointed[kWaitForSingleObject];
}

}  // namespace

LockedCallWatch::LockedCallWatch()
{
    Install();
    for (int i = 0; i < kCallCount; ++i) {
        g_counts[i] = 0;
        g_firstFrom[i] = nullptr;
    }
    g_watching = true;
}

LockedCallWatch::~LockedCallWatch() { g_watching = false; }

bool LockedCallWatch::Installed() const { return g_installed; }

std::vector<std::string> LockedCallWatch::Found() const
{
    std::vector<std::string> found;
    for (int i = 0; i < kCallCount; ++i) {
        if (!g_counts[i].load())
            continue;
        char line[128];
        std::snprintf(line, sizeof line, "%s: %ld calls, first from %p", kNames[i], g_counts[i].load(),
                      g_firstFrom[i].load());
        found.push_back(line);
    }
    return found;
}
