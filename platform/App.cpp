#include "platform/App.h"

namespace {
CWinApp* g_app = nullptr;
HINSTANCE g_module = nullptr;
}

CWinApp::CWinApp(const char* /*appName*/)
{
    g_app = this;
}

CWinApp::~CWinApp()
{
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

bool AfxDllProcessAttach(HINSTANCE module)
{
    g_module = module;
    return g_app ? g_app->InitInstance() : true;
}

void AfxDllProcessDetach()
{
    if (g_app)
        g_app->ExitInstance();
}
