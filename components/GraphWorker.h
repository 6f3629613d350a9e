// CGraphWorker: the worker thread of a graph component that computes its graph away from
// the thread of the event that asks for it (the spectrum and the normalisation). One job
// runs at a time: the worker asks the owner's input 0 for its graph, the job makes the new
// graph from it, and the worker makes that the component's graph and fires output 0 from
// the worker thread.
//
// What the worker reads and fires into stays while it does so: it touches the network (the
// ask, which walks links and upstream components, and the replacement and the event, which
// walk downstream ones) only while it holds the engine lock, like every re-wiring, edit and
// deletion of the network, so none of them runs meanwhile. The job itself works on the
// borrowed graph alone, without the lock. The worker never waits for the lock for good: it
// takes it in short waits and leaves as soon as it is asked to stop, so a thread that holds
// the lock may wait for the worker. A State switch that a worker's own output selects runs
// in the worker's hold of the lock; nothing waits for the worker there.
//
// Separation: the synth stops every worker of its own and waits for their threads before
// anything of it goes (CGraphWorkerList::StopAll), and no job starts afterwards. A deletion
// from the editor asks the workers of what it deletes to stop before it takes the lock; the
// component's destructor calls StopAndJoin before anything of the component goes. Start
// and the stop are ordered by the worker's own small lock, so a start that the stop did not
// see starts nothing, and a thread that it did see is waited for.
#pragma once
#include <atomic>
#include <mutex>
#include <windows.h>
#include "components/GraphBuffer.h"
#include "engine/GraphWorkerList.h"

class CInst;
class CWinThread;

class CGraphWorker : public CStoppableWorker {
public:
    // The new graph, from the owner's input graph; none ends the job without result or event.
    using Job = GraphRef (*)(const GraphBuffer& input);

    CGraphWorker(CInst* owner, GraphSlot& slot, Job job);
    ~CGraphWorker();
    CGraphWorker(const CGraphWorker&) = delete;
    CGraphWorker& operator=(const CGraphWorker&) = delete;

    // Starts the job on a new thread of normal priority; false, doing nothing, while a job
    // runs (or when the owner or its synth is going or no thread could be made).
    bool Start();
    bool Busy() const { return m_busy.load() != 0; }
    // Waits until the job that runs, if any, has ended. Not with the engine lock held.
    void Wait();
    // Asks the job to leave no result and waits for it. Afterwards nothing starts.
    void StopAndJoin();
    bool StopRequested() const { return m_stop.load() || (m_pList && m_pList->Stopping()); }

    CInst* WorkerOwner() const override { return m_pOwner; }
    HANDLE RequestStop() override;

private:
    static UINT Run(LPVOID self);
    void RunJob();
    // Takes the engine lock; false, without it, once the worker is asked to stop.
    bool HoldEngine() const;
    // Waits for the last thread started and lets it go; the caller holds m_lock.
    void JoinLastThread();

    CInst* m_pOwner;
    GraphSlot& m_slot;
    Job m_job;
    CGraphWorkerList* m_pList = nullptr; // the owner's synth's workers; null without a synth
    std::atomic<LONG> m_busy{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;                 // orders Start, Wait and the stop
    CWinThread* m_pThread = nullptr;  // the last thread started; owned
};
