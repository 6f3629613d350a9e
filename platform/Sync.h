// The class library's mutex (unnamed, not owned at creation; its holder may take it
// again) and the scoped lock over it.
#pragma once
#include <atomic>
#include <windows.h>

// A recursive lock that lives in user mode: an uncontended take and release is two atomic
// operations, with no call into the kernel (a kernel mutex costs a system call per take,
// and under Wine a round trip to its server). Only a thread that has to wait sleeps, on an
// event, which also gives finite waits. Unlike a kernel mutex it is not freed when its
// holder thread dies: waiters then wait until their timeout.
class CMutex {
public:
    CMutex();
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;
    ~CMutex();
    // True once the calling thread holds the mutex; false when the wait timed out.
    bool Lock(DWORD timeout = INFINITE);
    // False, and nothing changes, when the calling thread does not hold the mutex.
    bool Unlock();
    // True while the calling thread holds the mutex.
    bool IsHeldByCallingThread() const { return m_owner.load(std::memory_order_relaxed) == GetCurrentThreadId(); }

private:
    bool TryTake(DWORD self);
    bool Wait(DWORD self, DWORD timeout);

    std::atomic<DWORD> m_owner{0};   // thread id of the holder, 0 when free
    int m_depth = 0;                 // how often the holder took it; only the holder writes it
    std::atomic<LONG> m_waiters{0};  // threads asleep on m_hWake or about to be
    HANDLE m_hWake;                  // auto-reset event: set when the mutex comes free
};

class CSingleLock {
public:
    explicit CSingleLock(CMutex* mutex, bool initialLock = false);
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    ~CSingleLock();
    bool Lock(DWORD timeout = INFINITE);
    bool Unlock();
    bool IsLocked() const { return m_bAcquired; }

private:
    CMutex* m_pObject;
    bool m_bAcquired = false;
};
