#include "components/GraphWorker.h"

#include <mutex>
#include "engine/Inst.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "platform/Thread.h"

std::atomic<long> GraphJobsRun{0};

namespace {
// How long one wait for the engine lock lasts before the worker looks at its stop flag: the
// synth's stop, which waits for the thread, may come while the lock is held elsewhere.
constexpr DWORD kLockSliceMs = 50;
}

class CGraphWorker::CThreadCore final : public CStoppableWorker {
public:
    CThreadCore(CInst* owner, GraphSlot* slot, Job job)
        : m_pOwner(owner), m_pSlot(slot), m_job(job),
          m_pList(owner && owner->m_pSynth ? &owner->m_pSynth->m_graphWorkers : nullptr)
    {
    }
    CThreadCore(const CThreadCore&) = delete;
    CThreadCore& operator=(const CThreadCore&) = delete;

    CInst* WorkerOwner() const override { return m_pOwner.load(); }
    HANDLE RequestStop() override;
    bool IsFinished() const override;
    void AddRef() override { m_refs.fetch_add(1); }
    void Release() override
    {
        if (m_refs.fetch_sub(1) == 1)
            delete this;
    }

    bool Start();
    void Detach();
    bool Busy() const { return m_busy.load() != 0; }
    // The list is looked at only while the worker is not stopped: the synth's stop, which
    // ends the list's life, stops every worker in it first.
    bool StopRequested() const { return m_stop.load() || (m_pList && m_pList->Stopping()); }

private:
    ~CThreadCore();
    // Put off by Start until the starting thread has let go of the engine lock: makes the
    // thread at the first job, then wakes it.
    static void Wake(void* self, UINT_PTR);
    // Put off by Detach: wakes the thread so that it ends.
    static void WakeToEnd(void* self, UINT_PTR);
    bool MakeThread();
    void SetWake();
    static UINT Run(LPVOID self);
    void RunJobs();
    void RunJob();
    // Takes the engine lock; false, without it, once the worker is asked to stop.
    bool HoldEngine() const;

    std::atomic<LONG> m_refs{1};
    // The component's parts, used under the engine lock while the worker is not stopped.
    std::atomic<CInst*> m_pOwner;
    GraphSlot* m_pSlot;
    Job m_job;
    CGraphWorkerList* const m_pList;  // the owner's synth's workers; null without a synth
    bool m_bListed = false;           // in the list; only the thread that wakes it sets it
    std::atomic<LONG> m_busy{0};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;        // orders the thread's making, the wakes and the stop
    HANDLE m_hWake = nullptr;         // auto-reset: a job waits, or the worker is to end
    HANDLE m_hThread = nullptr;       // the thread, once made; the core's own handle
};

CGraphWorker::CThreadCore::~CThreadCore()
{
    if (m_hWake)
        CloseHandle(m_hWake);
    if (m_hThread)
        CloseHandle(m_hThread);
}

bool CGraphWorker::CThreadCore::Start()
{
    if (StopRequested())
        return false;
    LONG idle = 0;
    if (!m_busy.compare_exchange_strong(idle, 1))
        return false;
    AddRef();
    RunOutsideHeldLock(&Wake, this);
    return true;
}

void CGraphWorker::CThreadCore::Wake(void* self, UINT_PTR)
{
    auto* core = static_cast<CThreadCore*>(self);
    if (core->MakeThread())
        core->SetWake();
    else
        core->m_busy = 0;
    core->Release();
}

bool CGraphWorker::CThreadCore::MakeThread()
{
    // In the list before the thread is made: the synth's stop then sees the thread, or
    // stops the worker before it has one.
    if (m_pList && !m_bListed) {
        if (!m_pList->Add(this))
            return false;
        m_bListed = true;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stop)
        return false;
    if (m_hThread)
        return true;
    if (!m_hWake)
        m_hWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!m_hWake)
        return false;
    CWinThread* thread = AfxBeginThread(&CThreadCore::Run, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread)
        return false;
    // The thread object deletes itself when the thread ends; the core waits on a handle of
    // its own.
    DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &m_hThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    // The thread's reference, let go as its last step.
    AddRef();
    ResumeThread(thread->m_hThread);
    return true;
}

void CGraphWorker::CThreadCore::SetWake()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_hWake)
        SetEvent(m_hWake);
}

void CGraphWorker::CThreadCore::WakeToEnd(void* self, UINT_PTR)
{
    auto* core = static_cast<CThreadCore*>(self);
    core->SetWake();
    core->Release();
}

void CGraphWorker::CThreadCore::Detach()
{
    // The thread touches the owner only while it holds the lock and the worker is not
    // stopped.
    CSingleLock lock(&EngineMutex, true);
    if (!m_pOwner.load())
        return;
    m_stop = true;
    m_pOwner = nullptr;
    m_pSlot = nullptr;
    AddRef();
    RunOutsideHeldLock(&WakeToEnd, this);
}

HANDLE CGraphWorker::CThreadCore::RequestStop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
    if (m_hWake)
        SetEvent(m_hWake);
    HANDLE copy = nullptr;
    if (m_hThread)
        DuplicateHandle(GetCurrentProcess(), m_hThread, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0);
    return copy;
}

bool CGraphWorker::CThreadCore::IsFinished() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_pOwner.load() && m_stop.load() && (!m_hThread || WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0);
}

UINT CGraphWorker::CThreadCore::Run(LPVOID self)
{
    auto* core = static_cast<CThreadCore*>(self);
    core->RunJobs();
    // The last step: the thread touches nothing of the worker afterwards.
    core->Release();
    return 0;
}

void CGraphWorker::CThreadCore::RunJobs()
{
    for (;;) {
        WaitForSingleObject(m_hWake, INFINITE);
        if (StopRequested())
            return;
        if (!m_busy.load())
            continue;
        RunJob();
        m_busy = 0;
    }
}

bool CGraphWorker::CThreadCore::HoldEngine() const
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

void CGraphWorker::CThreadCore::RunJob()
{
    GraphRef input;
    Job job = nullptr;
    if (HoldEngine()) {
        input = AskGraph(m_pOwner.load()->GetInput(0));
        job = m_job;
        EngineMutex.Unlock();
    }
    GraphRef graph = input ? job(*input.get()) : GraphRef();
    input = GraphRef();
    if (graph && HoldEngine()) {
        CInst* owner = m_pOwner.load();
        m_pSlot->Replace(graph);
        if (CInstOutput* out = owner->GetOutput(0))
            out->TriggerId(owner, TakePassStamp());
        ++GraphJobsRun;
        // Wakes of the workers that the event started run here, once the lock is free.
        EngineMutex.Unlock();
    }
}

CGraphWorker::CGraphWorker(CInst* owner, GraphSlot& slot, Job job) : m_pCore(new CThreadCore(owner, &slot, job)) {}

CGraphWorker::~CGraphWorker()
{
    m_pCore->Detach();
    m_pCore->Release();
}

bool CGraphWorker::Start() { return m_pCore->Start(); }
bool CGraphWorker::Busy() const { return m_pCore->Busy(); }
bool CGraphWorker::StopRequested() const { return m_pCore->StopRequested(); }
void CGraphWorker::Detach() { m_pCore->Detach(); }

void CGraphWorker::Wait()
{
    for (int round = 0; m_pCore->Busy(); ++round) {
        if (round < 100)
            SwitchToThread();
        else
            Sleep(1);
    }
}
