// The one message-box function. The product shows a Win32 message box; tests set a hook
// that records the texts and never blocks.
//
// Nobody may wait for a person on the audio or MIDI path or while the engine lock is held:
// a message raised there (inside a CNoWaitScope, or while the calling thread holds the
// lock given to SetNoWaitLock) is put into a fixed queue instead, allocating nothing, and
// answers IDOK. AfxShowQueuedMessages shows the waiting messages, in order, from the
// user-interface thread; a message that finds the queue full is counted and dropped.
//
// Every modal loop of the library (a box, a dialog, a file dialog) runs through
// RunModalLoop, inside the guard that the engine installs: the walk of the network that
// the calling thread is in pauses while the loop waits for a person.
#pragma once
#include <windows.h>
#include <atomic>
#include <functional>

class CMutex;

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);

// A hook gets the text and type and returns the button the box would have returned.
using MessageBoxHook = int (*)(const char* text, UINT type);
// Installs a hook (null restores the real box); returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Marks the calling thread as one that must not wait for a person while the scope lives.
class CNoWaitScope {
public:
    CNoWaitScope();
    ~CNoWaitScope();
    CNoWaitScope(const CNoWaitScope&) = delete;
    CNoWaitScope& operator=(const CNoWaitScope&) = delete;
};

// The lock whose holder must not wait for a person (the engine lock); null: none.
// Answers the previous one.
const CMutex* SetNoWaitLock(const CMutex* lock);
// True where the calling thread must not wait for a person: inside a CNoWaitScope, or
// while it holds the no-wait lock. A modal loop asked for there is not run in place.
bool AfxMustNotWait();

using ModalLoop = std::function<INT_PTR()>;
using ModalLoopGuard = INT_PTR (*)(const ModalLoop& loop);
// Installs the guard that runs every modal loop (null: the loop runs bare); answers the
// previous one.
ModalLoopGuard SetModalLoopGuard(ModalLoopGuard guard);

// How a loop is ended from outside: a dialog or a box is the first top-level dialog window
// that the thread makes in it, and gets a Cancel as a person's; a menu is ended as Escape
// ends it; a test's stand-in for a box makes no window and has nothing to end.
enum class ModalKind { Window, Menu, StandIn };

// Who modal loops belong to (an instance): it counts its loops now running on every thread.
// Once closed, no loop of it runs any more, and the end of the last one that ran carries on
// what the close began, on that loop's thread.
class CModalOwner {
public:
    CModalOwner() = default;
    CModalOwner(const CModalOwner&) = delete;
    CModalOwner& operator=(const CModalOwner&) = delete;

    // Closes the owner. True when none of its loops runs now: the caller goes on itself.
    // Otherwise the last of them to end runs then(arg) on its thread once it has returned.
    // Exactly one of the two happens.
    bool CloseLoops(void (*then)(void*), void* arg);
    bool LoopsClosed() const;

    // RunModalLoop's side. Entering answers false, counting nothing, once the owner is
    // closed: the loop is not run.
    bool EnterLoop();
    void LeaveLoop();

private:
    // Takes what follows the close, when the state seen leaves it to the caller.
    bool TakeWhatFollows(unsigned seen);

    // Loops now running, with the closed and the taken flag above them.
    std::atomic<unsigned> m_loops{0};
    void (*m_then)(void*) = nullptr;
    void* m_thenArg = nullptr;
};

// Runs the loop inside the guard and answers what it answered. While it runs the loop is on
// the process's list, with its thread, the innermost owner (CModalTagScope) and the owner
// window. A loop of a closed owner does not run and answers 0.
INT_PTR RunModalLoop(const ModalLoop& loop, ModalKind kind = ModalKind::Window, HWND owner = nullptr);
// Modal loops on this thread's stack now.
int AfxModalLoopDepth();

// The loops run on this thread while the scope lives belong to its owner (the innermost one
// that is not null). Scopes nest and live on the stack.
class CModalTagScope {
public:
    explicit CModalTagScope(CModalOwner* owner);
    ~CModalTagScope();
    CModalTagScope(const CModalTagScope&) = delete;
    CModalTagScope& operator=(const CModalTagScope&) = delete;

private:
    friend CModalOwner* AfxModalTag();
    CModalOwner* m_tag;
    CModalTagScope* m_pOuter;
};
// The innermost owner of this thread, or null.
CModalOwner* AfxModalTag();
// Ends the loops, on every thread, that belong to the owner: those that carry it, and those
// whose owner window is the window, a window inside it or inside the window of a loop of the
// owner. Each ends as a person's Cancel or Escape ends it, once control is back in its loop:
// a loop of another thread is ended by messages posted to its windows.
void AfxEndModalLoops(const CModalOwner* tag, HWND window);

// Names the thread that shows the waiting messages (the host's user-interface thread);
// until one is named, any thread that may wait shows them.
void AfxSetUserInterfaceThread(DWORD threadId);
// On the user-interface thread, outside every place that must not wait: shows the
// waiting messages one after another. Anywhere else it does nothing.
void AfxShowQueuedMessages();

// Limits of the queue: a longer text is cut to what a slot holds.
constexpr int kQueuedMessageSlots = 64;
constexpr int kQueuedMessageBytes = 512;
// Messages waiting to be shown now.
int AfxQueuedMessageCount();
// Messages dropped since the process began because the queue was full.
unsigned AfxDroppedMessageCount();
