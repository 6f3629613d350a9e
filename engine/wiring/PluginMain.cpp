// The plug-in library's own part: DllMain keeps the module handle and does nothing else,
// since the loader lock is held there (the application's start-up runs at the first call
// of the entry). The entry the host calls, exported as "main", is RavelboxMain
// (PluginEntry.cpp).
#include <pthread.h>
#include <windows.h>
#include "engine/wiring/PluginEntry.h"
#include "platform/App.h"
#include "platform/FloatState.h"

// What the statically linked runtime keeps past an unload, given back by the library entry
// below: the threads library's TLS index (taken on its first use, made visible to us when
// the library is linked, see CMakeLists.txt), its thread-end clean-up (the TLS callback it
// registers), and the C++ runtime's emergency exception pool (allocated at start-up).
extern "C" DWORD _pthread_tls;
extern "C" pthread_rwlock_t _pthread_key_lock;
extern "C" const PIMAGE_TLS_CALLBACK __xl_f;
namespace __gnu_cxx {
void __freeres();
}
extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI DllMain(HINSTANCE hModule, DWORD reason, LPVOID /*reserved*/)
{
    if (reason == DLL_PROCESS_ATTACH)
        AfxSetInstanceHandle(hModule);
    else if (reason == DLL_PROCESS_DETACH)
        AfxDllProcessDetach();
    return TRUE;
}

namespace {

// Hosts load and free the library many times in one process; each load has its own copy
// of the runtime, and a process has about a thousand TLS slots. Runs after the runtime's
// own unload (DllMain, destructors, atexit functions), when no code of the library runs
// any more, on the thread that frees the library.
void ReleaseRuntimeLeftovers(HANDLE module)
{
    if (_pthread_tls != TLS_OUT_OF_INDEXES) {
        // This thread's record: its handles and the values of its keys.
        __xl_f(module, DLL_THREAD_DETACH, nullptr);
        TlsFree(_pthread_tls);
        _pthread_tls = TLS_OUT_OF_INDEXES;
    }
    // The lock of its key table, made on the first key (two semaphores and memory).
    pthread_rwlock_destroy(&_pthread_key_lock);
    __gnu_cxx::__freeres();
}

}  // namespace

// The library's entry point (linked with -e): the runtime's, and when the library is freed
// while the process goes on, what the runtime leaves behind.
extern "C" BOOL WINAPI RavelboxLibraryEntry(HANDLE module, DWORD reason, LPVOID reserved)
{
    const CPluginFloatState floatState;
    const BOOL result = DllMainCRTStartup(module, reason, reserved);
    if (reason == DLL_PROCESS_DETACH && !reserved)
        ReleaseRuntimeLeftovers(module);
    return result;
}
