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
//
// Its holder may put work off until its outermost release (PutOffUntilRelease): a wake of
// another thread, say, which would otherwise be a system call made while everyone else that
// needs the mutex waits. The work runs on the holder's thread right after the mutex is free.
class CMutex {
public:
    // Work one put-off entry does: fn(arg, word).
    using PutOffWork = void (*)(void* arg, UINT_PTR word);
    static constexpr int kPutOffSlots = 64;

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
    // Keeps fn(arg, word) for the calling thread's outermost release, after which it runs on
    // this thread, in the order put off. False, keeping nothing, when the calling thread does
    // not hold the mutex or the list is full: the caller then does the work itself.
    bool PutOffUntilRelease(PutOffWork fn, void* arg, UINT_PTR word);

private:
    struct PutOff {
        PutOffWork fn;
        void* arg;
        UINT_PTR word;
    };
    bool TryTake(DWORD self);
    bool Wait(DWORD self, DWORD timeout);
    void Release();
    void ReleaseAndRunPutOff();

    std::atomic<DWORD> m_owner{0};   // thread id of the holder, 0 when free
    int m_depth = 0;                 // how often the holder took it; only the holder writes it
    std::atomic<LONG> m_waiters{0};  // threads asleep on m_hWake or about to be
    // Set by a release that set m_hWake, cleared by the waiter it woke: releases meanwhile
    // need not set it again, so a holder that takes and releases the mutex over and over
    // while a thread waits makes one system call, not one per release.
    std::atomic<bool> m_bWakeSet{false};
    HANDLE m_hWake;                  // auto-reset event: set when the mutex comes free
    PutOff m_putOff[kPutOffSlots];   // only the holder touches these two
    int m_putOffCount = 0;
};

// The mutex whose holder puts off what RunOutsideHeldLock is given (the engine lock); null:
// none. Answers the previous one.
CMutex* SetPutOffLock(CMutex* lock);
// The calling thread holds the put-off lock.
bool HoldsPutOffLock();
// Runs fn(arg, word) now, or, when the calling thread holds the put-off lock, right after its
// outermost release of it (with the list full: now).
void RunOutsideHeldLock(CMutex::PutOffWork fn, void* arg, UINT_PTR word = 0);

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
