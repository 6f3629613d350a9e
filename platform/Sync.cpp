#include "platform/Sync.h"

#include <emmintrin.h>

namespace {
// A holder usually lets go within a short step: spin this many rounds before sleeping.
constexpr int kSpinRounds = 2000;
std::atomic<CMutex*> PutOffLock{nullptr};
}

CMutex* SetPutOffLock(CMutex* lock) { return PutOffLock.exchange(lock); }

bool HoldsPutOffLock()
{
    const CMutex* lock = PutOffLock.load();
    return lock && lock->IsHeldByCallingThread();
}

void RunOutsideHeldLock(CMutex::PutOffWork fn, void* arg, UINT_PTR word)
{
    CMutex* lock = PutOffLock.load();
    if (!lock || !lock->PutOffUntilRelease(fn, arg, word))
        fn(arg, word);
}

CMutex::CMutex() : m_hWake(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

CMutex::~CMutex()
{
    if (m_hWake)
        CloseHandle(m_hWake);
}

bool CMutex::TryTake(DWORD self)
{
    DWORD expected = 0;
    if (!m_owner.compare_exchange_strong(expected, self, std::memory_order_acquire))
        return false;
    m_depth = 1;
    return true;
}

bool CMutex::Lock(DWORD timeout)
{
    const DWORD self = GetCurrentThreadId();
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_depth;
        return true;
    }
    if (TryTake(self))
        return true;
    if (timeout == 0)
        return false;
    for (int i = 0; i < kSpinRounds; ++i) {
        _mm_pause();
        if (m_owner.load(std::memory_order_relaxed) == 0 && TryTake(self))
            return true;
    }
    return Wait(self, timeout);
}

bool CMutex::Wait(DWORD self, DWORD timeout)
{
    // The waiter counts itself before it tries again, and Unlock frees the mutex before it
    // looks at the count: either the try succeeds or Unlock sets the event.
    const DWORD start = GetTickCount();
    m_waiters.fetch_add(1);
    bool taken = false;
    for (;;) {
        if (TryTake(self)) {
            taken = true;
            break;
        }
        DWORD left = INFINITE;
        if (timeout != INFINITE) {
            const DWORD waited = GetTickCount() - start;
            if (waited >= timeout)
                break;
            left = timeout - waited;
        }
        // Without its event (none could be made) the waiter polls.
        if (!m_hWake) {
            Sleep(1);
            continue;
        }
        const DWORD woke = WaitForSingleObject(m_hWake, left);
        // The next release sets the event again for whoever still waits.
        m_bWakeSet.store(false);
        if (woke == WAIT_FAILED)
            break;
    }
    m_waiters.fetch_sub(1);
    return taken;
}

bool CMutex::Unlock()
{
    if (m_owner.load(std::memory_order_relaxed) != GetCurrentThreadId())
        return false;
    if (--m_depth > 0)
        return true;
    if (m_putOffCount > 0) {
        ReleaseAndRunPutOff();
        return true;
    }
    Release();
    return true;
}

void CMutex::Release()
{
    m_owner.store(0);
    if (m_waiters.load() > 0 && m_hWake && !m_bWakeSet.exchange(true))
        SetEvent(m_hWake);
}

void CMutex::ReleaseAndRunPutOff()
{
    // What was put off is taken while the mutex is still held, and run once it is free.
    const int due = m_putOffCount;
    PutOff work[kPutOffSlots];
    for (int i = 0; i < due; ++i)
        work[i] = m_putOff[i];
    m_putOffCount = 0;
    Release();
    for (int i = 0; i < due; ++i)
        work[i].fn(work[i].arg, work[i].word);
}

bool CMutex::PutOffUntilRelease(PutOffWork fn, void* arg, UINT_PTR word)
{
    if (!IsHeldByCallingThread() || m_putOffCount == kPutOffSlots)
        return false;
    m_putOff[m_putOffCount++] = PutOff{fn, arg, word};
    return true;
}

CSingleLock::CSingleLock(CMutex* mutex, bool initialLock) : m_pObject(mutex)
{
    if (initialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

bool CSingleLock::Lock(DWORD timeout)
{
    if (!m_bAcquired && m_pObject)
        m_bAcquired = m_pObject->Lock(timeout);
    return m_bAcquired;
}

bool CSingleLock::Unlock()
{
    if (m_bAcquired && m_pObject) {
        m_pObject->Unlock();
        m_bAcquired = false;
    }
    return true;
}
