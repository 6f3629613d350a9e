/*
 * Keeps the application object and module handle in file-level globals, through which start-up and
 * unload reach the object's InitInstance and ExitInstance.
 */
#include "platform/App.h"

#include <mutex>

namespace {
CWinApp* g_app = nullptr;
HINSTANCE g_module = nullptr;
std::once_flag g_initOnce;
bool g_initRan = false;
bool g_initResult = true;
}

CWinApp::CWinApp(const char* /*appName*/)
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    // A later object may have taken the slot; its registration must survive.
    if (g_app == this)
        g_app = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

HINSTANCE AfxGetInstanceHandle()
{
    return g_module ? g_module : GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

void AfxSetInstanceHandle(HINSTANCE module)
{
    g_module = module;
}

bool AfxInitInstanceOnce()
{
    std::call_once(g_initOnce, [] {
        // Set before the call, so even an InitInstance that returns false gets its ExitInstance at
        // detach.
        g_initRan = true;
        g_initResult = g_app ? g_app->InitInstance() : true;
    });
    return g_initResult;
}

bool AfxDllProcessAttach(HINSTANCE module)
{
    AfxSetInstanceHandle(module);
    return AfxInitInstanceOnce();
}

void AfxDllProcessDetach()
{
    if (g_app && g_initRan)
        g_app->ExitInstance();
}
