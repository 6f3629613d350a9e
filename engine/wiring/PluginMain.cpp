// The plug-in library's own part: DllMain keeps the module handle and does nothing else,
// since the loader lock is held there (the application's start-up runs at the first call
// of the entry). The entry the host calls, exported as "main", is RavelboxMain
// (PluginEntry.cpp).
#include <windows.h>
#include "engine/wiring/PluginEntry.h"
#include "platform/App.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hModule, DWORD reason, LPVOID /*reserved*/)
{
    if (reason == DLL_PROCESS_ATTACH)
        AfxSetInstanceHandle(hModule);
    else if (reason == DLL_PROCESS_DETACH)
        AfxDllProcessDetach();
    return TRUE;
}
