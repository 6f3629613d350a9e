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

// What the list asks of a worker: the thread a component keeps, which may outlive the
// component (it leaves on its own once its component has let it go). The list holds a
// reference to each worker it was given until the synth's workers are stopped.
class CStoppableWorker {
public:
    // The component whose worker this is; null once the component has let it go.
    virtual CInst* WorkerOwner() const = 0;
    // Asks the worker to leave no result and to start no job any more. Answers a duplicate
    // of the handle of its thread when one may still run (the caller waits for it and closes
    // it), or null.
    virtual HANDLE RequestStop() = 0;
    // Its component has let it go and its thread has ended; asked without waiting.
    virtual bool IsFinished() const = 0;
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    ~CStoppableWorker() = default;
};

class CGraphWorkerList {
public:
    CGraphWorkerList() = default;
    ~CGraphWorkerList();
    CGraphWorkerList(const CGraphWorkerList&) = delete;
    CGraphWorkerList& operator=(const CGraphWorkerList&) = delete;

    // Keeps a reference to the worker, which makes its thread only afterwards; the workers
    // that are finished go from the list meanwhile. False, keeping nothing, once the workers
    // are being stopped: the worker then makes no thread.
    bool Add(CStoppableWorker* worker);

    // From now on no worker of the synth starts a job; returns once every thread of its
    // workers has ended. Later calls find nothing to wait for. Never called on a worker,
    // nor with the engine lock held, which a worker may be waiting for.
    void StopAll();
    bool Stopping() const { return m_stopping.load(); }
    // Asks the workers of the component, and of every component inside it when it is a
    // module, to stop: a deletion asks before it takes the engine lock, so that a job under
    // way leaves no result into what the deletion then removes.
    void RequestStopWithin(const CInst* inst);

private:
    std::mutex m_lock;
    std::vector<CStoppableWorker*> m_workers;  // one reference each
    std::atomic<bool> m_stopping{false};
};
