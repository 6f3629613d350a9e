#include "engine/GuiLock.h"

#include <vector>

namespace {
// Both are touched only by the holder of the lock.
int LockDepth = 0;
std::vector<std::function<void()>>& Retired()
{
    static std::vector<std::function<void()>>* retired = new std::vector<std::function<void()>>;
    return *retired;
}
}

std::recursive_mutex& GuiMutex()
{
    // Made on first use, so that static objects of other files may take it while they are
    // built, and never destroyed, so that they may take it while they are torn down.
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

CGuiLock::CGuiLock()
{
    GuiMutex().lock();
    ++LockDepth;
}

CGuiLock::~CGuiLock()
{
    // A deleter that takes the lock again finds the list already taken over.
    while (LockDepth == 1 && !Retired().empty()) {
        std::vector<std::function<void()>> due;
        due.swap(Retired());
        for (auto& deleter : due)
            deleter();
    }
    --LockDepth;
    GuiMutex().unlock();
}

void RetireUntilPassesEnd(std::function<void()> deleter)
{
    CGuiLock lock;
    Retired().push_back(std::move(deleter));
}
