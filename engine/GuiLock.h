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
#include "platform/Sync.h"

std::recursive_mutex& GuiMutex();

// The short lock over the references through which a redraw request finds the window that
// shows its panel (the synth's editor window and panel view, a custom dialog's view): taken
// on any thread to read them and queue the request, and on the window's thread to change
// them. It is held for no paint and no wait, and nothing else is taken under it but the
// request's own queue, so the audio thread and the holders of the engine lock may take it.
CMutex& ViewLinkLock();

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
// one here: it is deleted at once when no pass runs, else when the outermost CGuiLock scope
// that holds the lock now ends, that is after every pass that could hold it. The caller
// waits for no pass: a component destroyed with the engine lock held hands its objects in.
void RetireUntilPassesEnd(std::function<void()> deleter);
template <typename T>
void DeleteAfterPasses(T* object)
{
    if (object)
        RetireUntilPassesEnd([object] { delete object; });
}
