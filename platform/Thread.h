// Worker threads as the class library starts them: the thread object deletes itself
// when its procedure returns.
#pragma once
#include <windows.h>
#include "platform/Object.h"

typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread : public CObject {
public:
    const char* GetClassName() const override { return "CWinThread"; }
    ~CWinThread() override;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    bool m_bAutoDelete = true;

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, LPSECURITY_ATTRIBUTES);
    static DWORD WINAPI Run(LPVOID self);
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
};

// Starts proc(param) on a new thread; returns null when no thread could be made.
// With CREATE_SUSPENDED the caller resumes m_hThread itself.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
