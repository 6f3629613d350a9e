// A request that other threads make of a window through a posted message, merged: at most
// one message of the kind is on its way to the window at a time, and what it stands for
// waits here, merged with every request made since it was posted. However often a thread
// asks, the window's queue holds one such message, and the asking thread never waits for
// the window's thread: the lock is this object's own user-mode mutex, held only to merge,
// post and take, and nothing is allocated beyond what the merge itself does. A thread that
// holds the engine lock posts once it has let go of it (RunOutsideHeldLock): a post is a
// round trip to the window system, which the audio thread would wait for.
#pragma once
#include <windows.h>
#include "platform/Sync.h"

template <class Pending>
class CMergedPost {
public:
    CMergedPost() = default;
    CMergedPost(const CMergedPost&) = delete;
    CMergedPost& operator=(const CMergedPost&) = delete;

    // Merges a request into what waits, merge(pending, first), where first says that nothing
    // waited, and posts the message (with no parameters) unless one is on its way. False
    // when the post failed: the request waits on, and the next one posts again.
    //
    // A post put off is taken to have gone: should it fail (the window has gone meanwhile),
    // what waits is dropped when the window's going is told (WindowGone).
    template <class Merge>
    bool Ask(HWND window, UINT message, Merge merge)
    {
        CSingleLock hold(&m_lock, true);
        merge(m_pending, !m_bWaiting);
        m_bWaiting = true;
        if (m_bPosted)
            return true;
        m_bPosted = true;
        hold.Unlock();
        if (PostOutsideHeldLock(window, message))
            return true;
        hold.Lock();
        m_bPosted = false;
        return false;
    }
    // On the window's thread, when the message comes: takes what waits and answers true, or
    // false when nothing does. A request made from then on posts anew.
    bool Take(Pending* taken)
    {
        CSingleLock hold(&m_lock, true);
        m_bPosted = false;
        if (!m_bWaiting)
            return false;
        *taken = m_pending;
        m_pending = Pending();
        m_bWaiting = false;
        return true;
    }
    // On the window's thread, when the message comes, for work that takes long: takes what
    // waits, as Take does, but keeps the requests made from then on from posting until
    // Resume, so that what they ask for during the work waits, merged.
    bool TakeAndHold(Pending* taken)
    {
        CSingleLock hold(&m_lock, true);
        if (!m_bWaiting) {
            m_bPosted = false;
            return false;
        }
        *taken = m_pending;
        m_pending = Pending();
        m_bWaiting = false;
        return true;
    }
    // After that work: true when requests came meanwhile, which then still post nothing
    // (the window's thread takes them again at a time of its choosing); false when none
    // did, and the next request posts anew.
    bool Resume()
    {
        CSingleLock hold(&m_lock, true);
        if (m_bWaiting)
            return true;
        m_bPosted = false;
        return false;
    }
    // The window's thread has done at once what waits: the message on its way finds nothing.
    void Cancel()
    {
        CSingleLock hold(&m_lock, true);
        m_pending = Pending();
        m_bWaiting = false;
    }
    // The window has gone, and with it the message on its way: nothing waits, and the next
    // request posts to whatever window then asks.
    void WindowGone()
    {
        CSingleLock hold(&m_lock, true);
        m_pending = Pending();
        m_bWaiting = false;
        m_bPosted = false;
    }

private:
    // Posts now, answering whether it went, or puts the post off (answering true).
    static bool PostOutsideHeldLock(HWND window, UINT message)
    {
        if (!HoldsPutOffLock())
            return ::PostMessageA(window, message, 0, 0) != FALSE;
        RunOutsideHeldLock(&PostTo, window, message);
        return true;
    }
    static void PostTo(void* window, UINT_PTR message) { ::PostMessageA(static_cast<HWND>(window), UINT(message), 0, 0); }

    CMutex m_lock;
    Pending m_pending = Pending();
    bool m_bWaiting = false;  // m_pending holds a request
    bool m_bPosted = false;   // a message is on its way to the window
};
