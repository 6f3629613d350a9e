#include "components/GraphWorker.h"

#include "engine/Inst.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "platform/Thread.h"

namespace {
// How long one wait for the engine lock lasts before the worker looks at its stop flag.
constexpr DWORD kLockSliceMs = 2;
}

CGraphWorker::CGraphWorker(CInst* owner, GraphSlot& slot, Job job) : m_pOwner(owner), m_slot(slot), m_job(job)
{
    if (m_pOwner && m_pOwner->m_pSynth) {
        m_pList = &m_pOwner->m_pSynth->m_graphWorkers;
        m_pList->Add(this);
    }
}

CGraphWorker::~CGraphWorker()
{
    StopAndJoin();
    if (m_pList)
        m_pList->Remove(this);
}

bool CGraphWorker::Start()
{
    LONG idle = 0;
    if (!m_busy.compare_exchange_strong(idle, 1))
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    if (StopRequested()) {
        m_busy = 0;
        return false;
    }
    // The thread of the last job has cleared the flag as its last step: it is ending.
    JoinLastThread();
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

void CGraphWorker::JoinLastThread()
{
    if (!m_pThread)
        return;
    // A worker never waits for itself (its own output cannot end its component).
    if (m_pThread->m_nThreadID != GetCurrentThreadId())
        WaitForSingleObject(m_pThread->m_hThread, INFINITE);
    delete m_pThread;
    m_pThread = nullptr;
}

void CGraphWorker::Wait()
{
    std::lock_guard<std::mutex> guard(m_lock);
    JoinLastThread();
}

void CGraphWorker::StopAndJoin()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
    JoinLastThread();
}

HANDLE CGraphWorker::RequestStop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
    HANDLE copy = nullptr;
    if (m_pThread)
        DuplicateHandle(GetCurrentProcess(), m_pThread->m_hThread, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0);
    return copy;
}

UINT CGraphWorker::Run(LPVOID self)
{
    static_cast<CGraphWorker*>(self)->RunJob();
    return 0;
}

bool CGraphWorker::HoldEngine() const
{
    while (!StopRequested()) {
        if (!EngineMutex.Lock(kLockSliceMs))
            continue;
        if (!StopRequested())
            return true;
        EngineMutex.Unlock();
    }
    return false;
}

void CGraphWorker::RunJob()
{
    GraphRef input;
    if (HoldEngine()) {
        input = AskGraph(m_pOwner->GetInput(0));
        EngineMutex.Unlock();
    }
    GraphRef graph = input ? m_job(*input.get()) : GraphRef();
    input = GraphRef();
    if (graph && HoldEngine()) {
        m_slot.Replace(graph);
        if (CInstOutput* out = m_pOwner->GetOutput(0))
            out->TriggerId(m_pOwner, TakePassStamp());
        EngineMutex.Unlock();
    }
    // The last step: the thread touches nothing of the worker afterwards.
    m_busy = 0;
}
