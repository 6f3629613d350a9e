// CGraphWorker: the worker thread of a graph component that computes its graph away from
// the thread of the event that asks for it (the spectrum and the normalisation). One job
// runs at a time: the job makes the new graph from the component's inputs, the worker makes
// it the component's graph and fires output 0 from the worker thread.
//
// Separation: the component's destructor calls StopAndJoin before anything of the component
// goes. The stop flag is checked before the graph is replaced and before output 0 fires, so
// a job that ends after its component began to go leaves no trace. The join waits for the
// job that runs, so a job, and whatever its output event reaches, must never wait for a
// lock that the thread destroying the component may hold (the engine lock).
#pragma once
#include <atomic>
#include <windows.h>
#include "components/GraphBuffer.h"

class CInst;
class CWinThread;

class CGraphWorker {
public:
    // The new graph, from the owner's inputs; none ends the job without result or event.
    using Job = GraphRef (*)(CInst* owner);

    CGraphWorker(CInst* owner, GraphSlot& slot, Job job);
    ~CGraphWorker();
    CGraphWorker(const CGraphWorker&) = delete;
    CGraphWorker& operator=(const CGraphWorker&) = delete;

    // Starts the job on a new thread of normal priority; false, doing nothing, while a job
    // runs (or when the owner is going or no thread could be made).
    bool Start();
    bool Busy() const { return m_busy.load() != 0; }
    // Waits until the job that runs, if any, has ended.
    void Wait();
    // Asks the job to leave no result and waits for it. Afterwards nothing starts.
    void StopAndJoin();
    bool StopRequested() const { return m_stop.load(); }

private:
    static UINT Run(LPVOID self);
    void RunJob();

    CInst* m_pOwner;
    GraphSlot& m_slot;
    Job m_job;
    std::atomic<LONG> m_busy{0};
    std::atomic<bool> m_stop{false};
    CWinThread* m_pThread = nullptr;  // the last thread started; owned
};
