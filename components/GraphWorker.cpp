#include "components/GraphWorker.h"

#include "engine/Inst.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "platform/Thread.h"

CGraphWorker::CGraphWorker(CInst* owner, GraphSlot& slot, Job job) : m_pOwner(owner), m_slot(slot), m_job(job) {}

CGraphWorker::~CGraphWorker()
{
    StopAndJoin();
}

bool CGraphWorker::Start()
{
    LONG idle = 0;
    if (m_stop || !m_busy.compare_exchange_strong(idle, 1))
        return false;
    // The thread of the last job has cleared the flag as its last step: it is ending.
    Wait();
    CWinThread* thread = AfxBeginThread(&CGraphWorker::Run, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread) {
        m_busy = 0;
        return false;
    }
    // The object stays with the worker, so that its handle can be waited for.
    thread->m_bAutoDelete = false;
    m_pThread = thread;
    ResumeThread(thread->m_hThread);
    return true;
}

void CGraphWorker::Wait()
{
    if (!m_pThread)
        return;
    WaitForSingleObject(m_pThread->m_hThread, INFINITE);
    delete m_pThread;
    m_pThread = nullptr;
}

void CGraphWorker::StopAndJoin()
{
    m_stop = true;
    Wait();
}

UINT CGraphWorker::Run(LPVOID self)
{
    static_cast<CGraphWorker*>(self)->RunJob();
    return 0;
}

void CGraphWorker::RunJob()
{
    GraphRef graph = m_job(m_pOwner);
    if (graph && !m_stop) {
        m_slot.Replace(graph);
        if (!m_stop)
            if (CInstOutput* out = m_pOwner->GetOutput(0))
                out->TriggerId(m_pOwner, TakePassStamp());
    }
    m_busy = 0;
}
