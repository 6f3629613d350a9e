// The plug-in library's own part: DllMain drives the application object. The entry the
// host calls, exported as "main", is RavelboxMain (PluginEntry.cpp).
#include <windows.h>
#include "engine/wiring/PluginEntry.h"
#include "platform/App.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hModule, DWORD reason, LPVOID /*reserved*/)
{
    if (reason == DLL_PROCESS_ATTACH)
        AfxDllProcessAttach(hModule);
    else if (reason == DLL_PROCESS_DETACH)
        AfxDllProcessDetach();
    return TRUE;
}
