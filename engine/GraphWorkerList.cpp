/*
 * Holds referenced workers in one mutex-guarded list and stops them for the whole synth or for one
 * component subtree. Stop requests go out under the lock; waiting, closing handles and releasing
 * finished workers come after it is dropped. The stopping flag is never cleared, so later
 * additions stay refused.
 */
#include "engine/GraphWorkerList.h"

#include <algorithm>
#include "engine/Inst.h"
#include "engine/InstModule.h"

CGraphWorkerList::~CGraphWorkerList()
{
    for (CStoppableWorker* worker : m_workers)
        worker->Release();
}

bool CGraphWorkerList::Add(CStoppableWorker* worker)
{
    std::vector<CStoppableWorker*> finished;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopping)
            return false;
        // Unfinished workers move to the front, leaving the finished ones as a tail to cut off.
        auto end = std::partition(m_workers.begin(), m_workers.end(),
                                  [](CStoppableWorker* w) { return !w->IsFinished(); });
        finished.assign(end, m_workers.end());
        m_workers.erase(end, m_workers.end());
        worker->AddRef();
        m_workers.push_back(worker);
    }
    for (CStoppableWorker* w : finished)
        w->Release();
    return true;
}

void CGraphWorkerList::StopAll()
{
    std::vector<HANDLE> threads;
    {
        // Set under the lock before any worker is asked: a worker not in the list by then
        // is refused by Add and makes no thread.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
        for (CStoppableWorker* worker : m_workers)
            if (HANDLE thread = worker->RequestStop())
                threads.push_back(thread);
    }
    for (HANDLE thread : threads) {
        // A thread waiting for its own end would never return, so its handle is only closed.
        if (GetThreadId(thread) != GetCurrentThreadId())
            WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

void CGraphWorkerList::RequestStopWithin(const CInst* inst)
{
    if (!inst)
        return;
    std::vector<HANDLE> threads;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (CStoppableWorker* worker : m_workers) {
            bool within = false;
            // Climbs from the owner through its parents, so a worker nested several modules deep
            // still matches; a null owner matches nothing.
            for (const CInst* at = worker->WorkerOwner(); at && !within; at = at->m_pParent)
                within = at == inst;
            if (within)
                if (HANDLE thread = worker->RequestStop())
                    threads.push_back(thread);
        }
    }
    // Unlike StopAll, this does not wait: a job may still be running on return.
    for (HANDLE thread : threads)
        CloseHandle(thread);
}
