// The application object of the class library: one per process, made by a static
// constructor; InitInstance runs at library load and ExitInstance at unload, from DllMain.
// Nothing in either may wait on another thread: the loader lock is held.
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

// Called by the plug-in's DllMain.
bool AfxDllProcessAttach(HINSTANCE module);
void AfxDllProcessDetach();
