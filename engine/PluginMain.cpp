// The plug-in's exported entry, "main" by the .def file: the host passes its callback
// and gets the effect record back.
#include <windows.h>

struct AEffect;
typedef long (*HostCallbackFn)(AEffect*, long, long, long, void*, float);

extern "C" AEffect* RavelboxMain(HostCallbackFn /*host*/)
{
    // The engine is not built yet: no instance can be made.
    return nullptr;
}
