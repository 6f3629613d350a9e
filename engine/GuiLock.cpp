#include "engine/GuiLock.h"

#include <vector>

namespace {
// Touched only by the holder of the lock.
int LockDepth = 0;
// The objects retired while a pass may hold them, under a lock of their own that is held
// only to add or take: a producer on any thread hands one in without waiting for a pass.
std::vector<std::function<void()>>& Retired()
{
    static std::vector<std::function<void()>>* retired = new std::vector<std::function<void()>>;
    return *retired;
}
std::mutex& RetiredLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}
}

std::recursive_mutex& GuiMutex()
{
    // Made on first use, so that static objects of other files may take it while they are
    // built, and never destroyed, so that they may take it while they are torn down.
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

namespace {
// Built before the ordinary static objects and destroyed after them, as the engine lock.
CMutex ViewLinks __attribute__((init_priority(101)));
}

CMutex& ViewLinkLock() { return ViewLinks; }

CGuiLock::CGuiLock()
{
    GuiMutex().lock();
    ++LockDepth;
}

namespace {
// The outermost holder, before it lets go: no pass holds what was retired. A deleter that
// takes the lock again finds the list already taken over.
void DeleteRetired()
{
    for (;;) {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard<std::mutex> hold(RetiredLock());
            due.swap(Retired());
        }
        if (due.empty())
            return;
        for (auto& deleter : due)
            deleter();
    }
}
}

CGuiLock::~CGuiLock()
{
    if (LockDepth == 1)
        DeleteRetired();
    --LockDepth;
    GuiMutex().unlock();
}

void RetireUntilPassesEnd(std::function<void()> deleter)
{
    {
        std::lock_guard<std::mutex> hold(RetiredLock());
        Retired().push_back(std::move(deleter));
    }
    // No pass runs anywhere: what waits goes now. Otherwise the end of the pass that runs
    // deletes it (on this thread, its outermost one), without this thread waiting for it.
    if (!GuiMutex().try_lock())
        return;
    if (LockDepth == 0)
        DeleteRetired();
    GuiMutex().unlock();
}
