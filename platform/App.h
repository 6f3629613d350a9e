// The application object of the class library: one per process, made by a static
// constructor. DllMain only keeps the module handle: the loader lock is held there, and
// InitInstance reaches COM, window classes and the display driver, which may wait for
// another thread that waits for that lock. InitInstance runs once, at the first call of
// the plug-in's entry; ExitInstance at unload, only when InitInstance ran.
#pragma once
#include <windows.h>
#include "platform/Object.h"

class CWinApp : public CObject {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    const char* GetClassName() const override { return "CWinApp"; }
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return 0; }
    HWND m_pMainWnd = nullptr; // a plug-in has no main window
};

CWinApp* AfxGetApp();
// The module whose resources and file the system uses: the DLL inside a host, the
// program itself in a test.
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// DllMain's share at load: keeps the module handle, nothing else.
void AfxSetInstanceHandle(HINSTANCE module);
// The application's InitInstance, run by the first caller only; later calls answer its
// result. The plug-in's entry calls it, on the host's thread, outside the loader lock.
bool AfxInitInstanceOnce();
// A program's start-up in one step: the module handle, then InitInstance once.
bool AfxDllProcessAttach(HINSTANCE module);
// ExitInstance, when InitInstance ran.
void AfxDllProcessDetach();
