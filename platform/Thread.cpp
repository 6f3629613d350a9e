/*
 * Runs a procedure on a new thread around a heap-made CWinThread. AfxBeginThread fills the object
 * in and starts the thread, and Run calls the procedure and then, unless m_bAutoDelete was
 * cleared, deletes the object.
 */
#include "platform/Thread.h"

#include "platform/FloatState.h"

CWinThread::~CWinThread()
{
    // Closing the handle does not end the thread, so Run can delete its own object while still
    // running.
    if (m_hThread)
        CloseHandle(m_hThread);
}

DWORD WINAPI CWinThread::Run(LPVOID self)
{
    const CPluginFloatState floatState;
    CWinThread* thread = static_cast<CWinThread*>(self);
    UINT result = thread->m_pfnThreadProc(thread->m_pThreadParams);
    if (thread->m_bAutoDelete)
        delete thread;
    return result;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security)
{
    CWinThread* thread = new CWinThread;
    thread->m_pfnThreadProc = proc;
    thread->m_pThreadParams = param;
    // Made suspended so that the object is complete before the procedure can run.
    thread->m_hThread = CreateThread(security, stackSize, &CWinThread::Run, thread, CREATE_SUSPENDED,
                                     &thread->m_nThreadID);
    if (!thread->m_hThread) {
        delete thread;
        return nullptr;
    }
    SetThreadPriority(thread->m_hThread, priority);
    if (!(createFlags & CREATE_SUSPENDED))
        ResumeThread(thread->m_hThread);
    // Once the thread runs, the object may already be deleted. A caller that needs it longer
    // starts with CREATE_SUSPENDED and clears m_bAutoDelete before resuming.
    return thread;
}
