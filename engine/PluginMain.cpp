// The plug-in's exported entry, "main" by the .def file: the host passes its callback
// and gets the effect record back. DllMain drives the application object.
#include <windows.h>
#include "platform/App.h"

struct AEffect;
typedef long (*HostCallbackFn)(AEffect*, long, long, long, void*, float);

extern "C" AEffect* RavelboxMain(HostCallbackFn /*host*/)
{
    // The engine is not built yet: no instance can be made.
    return nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE hModule, DWORD reason, LPVOID /*reserved*/)
{
    if (reason == DLL_PROCESS_ATTACH)
        AfxDllProcessAttach(hModule);
    else if (reason == DLL_PROCESS_DETACH)
        AfxDllProcessDetach();
    return TRUE;
}
