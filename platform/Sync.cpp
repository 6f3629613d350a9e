#include "platform/Sync.h"

CMutex::CMutex() : m_hObject(CreateMutexA(nullptr, FALSE, nullptr)) {}

CMutex::~CMutex()
{
    if (m_hObject)
        CloseHandle(m_hObject);
}

bool CMutex::Lock(DWORD timeout)
{
    DWORD result = WaitForSingleObject(m_hObject, timeout);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

bool CMutex::Unlock()
{
    return ReleaseMutex(m_hObject) != 0;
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
