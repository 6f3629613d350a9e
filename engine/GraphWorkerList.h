// The graph workers of one synth (the threads of its spectrum and normalisation components),
// so that the synth can stop them all, and wait for their threads, before anything of it
// goes: a worker reads upstream components and fires into downstream ones, not only into
// its own.
#pragma once
#include <atomic>
#include <mutex>
#include <vector>
#include <windows.h>

class CInst;

// What the list asks of a worker.
class CStoppableWorker {
public:
    // The component whose worker this is.
    virtual CInst* WorkerOwner() const = 0;
    // Asks the worker to leave no result and to start no job any more. Answers a duplicate
    // of the handle of its thread when one may still run (the caller waits for it and closes
    // it), or null.
    virtual HANDLE RequestStop() = 0;

protected:
    ~CStoppableWorker() = default;
};

class CGraphWorkerList {
public:
    CGraphWorkerList() = default;
    CGraphWorkerList(const CGraphWorkerList&) = delete;
    CGraphWorkerList& operator=(const CGraphWorkerList&) = delete;

    void Add(CStoppableWorker* worker);
    void Remove(CStoppableWorker* worker);

    // From now on no worker of the synth starts a job; returns once every thread of its
    // workers has ended. Later calls find nothing to wait for. Never called on a worker.
    void StopAll();
    bool Stopping() const { return m_stopping.load(); }
    // Asks the workers of the component, and of every component inside it when it is a
    // module, to stop (their components' destructors then wait for them): a deletion asks
    // before it takes the engine lock, so that a worker that waits for the lock leaves.
    void RequestStopWithin(const CInst* inst);

private:
    std::mutex m_lock;
    std::vector<CStoppableWorker*> m_workers;
    std::atomic<bool> m_stopping{false};
};
