#include "platform/HostCall.h"
#include "platform/FloatState.h"

#include <atomic>
#include "platform/App.h"

namespace {
constexpr int kPutOffSlots = 32;

struct PutOff {
    void (*fn)(void*);
    void* arg;
};

// Plain values only: the library may be unloaded while the thread lives on. One record, so
// that a call's entry and leaving look the thread's values up once each.
struct ThreadCalls {
    int depth = 0;
    bool running = false;  // the put-off work runs
    int count = 0;
    PutOff work[kPutOffSlots];
};
thread_local ThreadCalls t_calls;

// One word, so that the last thread out sees and takes the hold in one step: the threads
// now inside the library (low bits), the pieces of work the library waits for, and whether
// it holds its module.
constexpr unsigned kThreadUnit = 1u;
constexpr unsigned kThreadMask = 0xFFFFu;
constexpr unsigned kWorkUnit = 1u << 16;
constexpr unsigned kWorkMask = 0x7FFFu << 16;
constexpr unsigned kHeld = 1u << 31;
std::atomic<unsigned> g_inside{0};
HMODULE g_module = nullptr;

// A reference to the library's own module; none where the library is the program itself.
HMODULE TakeOwnModule()
{
    HMODULE module = nullptr;
    if (AfxGetInstanceHandle() == ::GetModuleHandleA(nullptr))
        return nullptr;
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<LPCSTR>(&AfxRunWhenHostCallEnds), &module))
        return nullptr;
    return module;
}

// Leaves the count of threads inside; answers the module when this thread was the last one
// out, no work is waited for and the module was held.
HMODULE LeaveLibrary()
{
    unsigned seen = g_inside.load();
    for (;;) {
        unsigned left = seen - kThreadUnit;
        const bool last = (left & (kThreadMask | kWorkMask)) == 0;
        if (last)
            left &= ~kHeld;
        if (g_inside.compare_exchange_weak(seen, left))
            return last && (seen & kHeld) ? g_module : nullptr;
    }
}
}

bool AfxRunWhenHostCallEnds(void (*fn)(void*), void* arg)
{
    ThreadCalls& t = t_calls;
    if (t.depth == 0 || t.count == kPutOffSlots) {
        fn(arg);
        return false;
    }
    t.work[t.count++] = PutOff{fn, arg};
    return true;
}

int AfxHostCallDepth() { return t_calls.depth; }

void AfxBeginLibraryWork()
{
    const unsigned seen = g_inside.fetch_add(kWorkUnit);
    if (seen & kHeld)
        return;
    // The reference is taken before the flag says so; a second one taken meanwhile by another
    // thread is given back at once (the caller is inside, so the module stays).
    HMODULE module = TakeOwnModule();
    if (!module)
        return;
    g_module = module;
    if (g_inside.fetch_or(kHeld) & kHeld)
        ::FreeLibrary(module);
}

void AfxEndLibraryWork() { g_inside.fetch_sub(kWorkUnit); }

void AfxWaitUntilNoCalls(const std::atomic<long>& calls)
{
    constexpr int kYields = 200;
    // A thread without windows (a host's audio thread) is not given a message queue here.
    const bool hasQueue = ::IsGUIThread(FALSE);
    for (int round = 0; calls.load() > 0; ++round) {
        MSG msg;
        if (hasQueue)
            ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        ::Sleep(round < kYields ? 0 : 1);
    }
}

// What the thunks jump to when they give the module reference back.
extern "C" void* RavelboxFreeLibrary asm("_RavelboxFreeLibrary");
void* RavelboxFreeLibrary = reinterpret_cast<void*>(&::FreeLibrary);

void RavelboxEnterHostCall()
{
    if (t_calls.depth++ == 0)
        g_inside.fetch_add(kThreadUnit);
}

HMODULE RavelboxLeaveHostCall()
{
    ThreadCalls& t = t_calls;
    if (--t.depth > 0 || t.running)
        return nullptr;
    // The put-off work may call in again (a window destroyed): those calls are inner ones.
    t.running = true;
    ++t.depth;
    if (t.count > 0) {
        const CPluginFloatState floatState;
        while (t.count > 0) {
            const PutOff work = t.work[--t.count];
            work.fn(work.arg);
        }
    }
    --t.depth;
    t.running = false;
    return LeaveLibrary();
}
