// CGraphWorker: the worker thread of a graph component that computes its graph away from
// the thread of the event that asks for it (the spectrum and the normalisation). One job
// runs at a time: the worker asks the owner's input 0 for its graph, the job makes the new
// graph from it, and the worker makes that the component's graph and fires output 0 from
// the worker thread.
//
// The component keeps one thread for its life, made at its first job and woken by each
// event that finds it idle, so that an event (which may run with the engine lock held, on
// the host's audio thread among others) neither makes nor waits for a thread: it marks the
// worker busy and puts off the wake until the engine lock is let go.
//
// What the worker reads and fires into stays while it does so: it touches the network (the
// ask, which walks links and upstream components, and the replacement and the event, which
// walk downstream ones) only while it holds the engine lock, like every re-wiring, edit and
// deletion of the network, so none of them runs meanwhile. The job itself works on the
// borrowed graph alone, without the lock. Nothing that holds the engine lock waits for a
// worker, so the worker waits for the lock as any thread does.
//
// Separation: the component lets its worker go when it is destroyed (Detach, under the
// engine lock): a job under way then leaves no result and fires nothing, and the thread
// ends by itself. The synth stops every worker of its own and waits for their threads
// before anything of it goes (CGraphWorkerList::StopAll), and no job starts afterwards.
#pragma once
#include <atomic>
#include <windows.h>
#include "components/GraphBuffer.h"
#include "engine/GraphWorkerList.h"

class CInst;

// Jobs that graph workers have run to their end, in the process: so that tests can see that
// workers ran.
extern std::atomic<long> GraphJobsRun;

class CGraphWorker {
public:
    // The new graph, from the owner's input graph; none ends the job without result or event.
    using Job = GraphRef (*)(const GraphBuffer& input);

    CGraphWorker(CInst* owner, GraphSlot& slot, Job job);
    ~CGraphWorker();
    CGraphWorker(const CGraphWorker&) = delete;
    CGraphWorker& operator=(const CGraphWorker&) = delete;

    // Marks the worker busy and wakes its thread (made at the first job) once the calling
    // thread has let go of the engine lock; false, doing nothing, while a job runs (or when
    // the owner or its synth is going).
    bool Start();
    bool Busy() const;
    // Waits until the job that runs, if any, has ended. Not with the engine lock held.
    void Wait();
    // Lets the worker go: from now on it touches nothing of the owner, leaves no result and
    // starts nothing. The owner's destructor calls it first; the engine lock is taken.
    void Detach();
    bool StopRequested() const;

private:
    // The thread and what it shares with the component, the synth's list and the wakes put
    // off: it lives until the last of them lets it go.
    class CThreadCore;
    CThreadCore* m_pCore;
};
