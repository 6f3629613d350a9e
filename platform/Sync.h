// The class library's mutex (unnamed, not owned at creation; its holder may take it
// again) and the scoped lock over it.
#pragma once
#include <windows.h>

class CMutex {
public:
    CMutex();
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;
    ~CMutex();
    bool Lock(DWORD timeout = INFINITE);
    bool Unlock();

private:
    HANDLE m_hObject;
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
