#include "platform/HostCall.h"
#include "platform/FloatState.h"

#include "platform/App.h"

namespace {
constexpr int kPutOffSlots = 32;

struct PutOff {
    void (*fn)(void*);
    void* arg;
};

// Plain values only: the library may be unloaded while the thread lives on.
thread_local int t_depth = 0;
thread_local bool t_running = false;
thread_local int t_count = 0;
thread_local PutOff t_work[kPutOffSlots];
thread_local HMODULE t_heldModule = nullptr;

// A reference to the library's own module; none where the library is the program itself.
HMODULE HoldOwnModule()
{
    HMODULE module = nullptr;
    if (AfxGetInstanceHandle() == ::GetModuleHandleA(nullptr))
        return nullptr;
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<LPCSTR>(&AfxRunWhenHostCallEnds), &module))
        return nullptr;
    return module;
}
}

bool AfxRunWhenHostCallEnds(void (*fn)(void*), void* arg)
{
    if (t_depth == 0 || t_count == kPutOffSlots) {
        fn(arg);
        return false;
    }
    t_work[t_count++] = PutOff{fn, arg};
    if (!t_heldModule)
        t_heldModule = HoldOwnModule();
    return true;
}

int AfxHostCallDepth() { return t_depth; }

// What the thunks jump to when they give the module reference back.
extern "C" void* RavelboxFreeLibrary asm("_RavelboxFreeLibrary");
void* RavelboxFreeLibrary = reinterpret_cast<void*>(&::FreeLibrary);

void RavelboxEnterHostCall() { ++t_depth; }

HMODULE RavelboxLeaveHostCall()
{
    if (--t_depth > 0 || t_running)
        return nullptr;
    // The put-off work may call in again (a window destroyed): those calls are inner ones.
    t_running = true;
    ++t_depth;
    if (t_count > 0) {
        const CPluginFloatState floatState;
        while (t_count > 0) {
            const PutOff work = t_work[--t_count];
            work.fn(work.arg);
        }
    }
    --t_depth;
    t_running = false;
    HMODULE module = t_heldModule;
    t_heldModule = nullptr;
    return module;
}
