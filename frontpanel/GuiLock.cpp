#include "frontpanel/GuiLock.h"

std::recursive_mutex& GuiMutex()
{
    // Made on first use, so that static objects of other files may take it while they are
    // built, and never destroyed, so that they may take it while they are torn down.
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}
