// The one process-wide lock of the front panel. Draw passes, partial redraws, and the
// edit-control calls and pen, font, region or graph replacements that may come from the
// host's audio or event threads take it, so no thread draws with an object that another
// thread is replacing. It is recursive: a pass may start a redraw that takes it again.
// It lives in user mode, and a thread that needs both takes EngineMutex first: the user-
// interface thread never waits for the engine while it holds this lock.
#pragma once
#include <mutex>

std::recursive_mutex& GuiMutex();

// Holds the GUI lock for its scope.
class CGuiLock {
public:
    CGuiLock() : m_lock(GuiMutex()) {}
    CGuiLock(const CGuiLock&) = delete;
    CGuiLock& operator=(const CGuiLock&) = delete;

private:
    std::lock_guard<std::recursive_mutex> m_lock;
};
