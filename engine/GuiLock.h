// The one process-wide lock of the front panel. Draw passes, partial redraws, and the
// edit-control calls and pen, font, region or graph replacements that may come from the
// host's audio or event threads take it, so no thread draws with an object that another
// thread is replacing. It is recursive: a pass may start a redraw that takes it again.
// It lives in user mode, and a thread that needs both takes EngineMutex first: the user-
// interface thread never waits for the engine while it holds this lock.
#pragma once
#include <functional>
#include <mutex>
#include "platform/MessageBox.h"

std::recursive_mutex& GuiMutex();

// Holds the GUI lock for its scope. When the outermost holder lets go, the objects retired
// meanwhile are deleted (see DeleteAfterPasses). Its holder waits for no person: the audio
// thread may wait for the lock, so a message raised meanwhile is queued and a dialog asked
// for is posted to the editor window.
class CGuiLock {
public:
    CGuiLock();
    ~CGuiLock();
    CGuiLock(const CGuiLock&) = delete;
    CGuiLock& operator=(const CGuiLock&) = delete;

private:
    CNoWaitScope m_noWait;
};

// A producer that replaces a GDI+ object which a draw pass may still be using hands the old
// one here: it is deleted when the outermost CGuiLock scope of the thread ends, that is
// after every pass that could hold it. The caller holds a CGuiLock.
void RetireUntilPassesEnd(std::function<void()> deleter);
template <typename T>
void DeleteAfterPasses(T* object)
{
    if (object)
        RetireUntilPassesEnd([object] { delete object; });
}
