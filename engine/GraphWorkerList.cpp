#include "engine/GraphWorkerList.h"

#include <algorithm>
#include "engine/Inst.h"
#include "engine/InstModule.h"

void CGraphWorkerList::Add(CStoppableWorker* worker)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_workers.push_back(worker);
}

void CGraphWorkerList::Remove(CStoppableWorker* worker)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_workers.erase(std::remove(m_workers.begin(), m_workers.end(), worker), m_workers.end());
}

void CGraphWorkerList::StopAll()
{
    // Set before any worker is asked: a start that comes later sees it (see CGraphWorker::Start).
    m_stopping = true;
    std::vector<HANDLE> threads;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (CStoppableWorker* worker : m_workers)
            if (HANDLE thread = worker->RequestStop())
                threads.push_back(thread);
    }
    for (HANDLE thread : threads) {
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
            for (const CInst* at = worker->WorkerOwner(); at && !within; at = at->m_pParent)
                within = at == inst;
            if (within)
                if (HANDLE thread = worker->RequestStop())
                    threads.push_back(thread);
        }
    }
    for (HANDLE thread : threads)
        CloseHandle(thread);
}
