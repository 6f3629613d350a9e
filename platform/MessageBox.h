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
// Runs the loop inside the guard and answers what it answered. While it runs the loop is on
// this thread's list, with the innermost tag (CModalTagScope) and the owner window.
INT_PTR RunModalLoop(const ModalLoop& loop, ModalKind kind = ModalKind::Window, HWND owner = nullptr);
// Modal loops on this thread's stack now.
int AfxModalLoopDepth();

// The loops run on this thread while the scope lives carry its tag (the innermost one that
// is not null): who they belong to. Scopes nest and live on the stack.
class CModalTagScope {
public:
    explicit CModalTagScope(const void* tag);
    ~CModalTagScope();
    CModalTagScope(const CModalTagScope&) = delete;
    CModalTagScope& operator=(const CModalTagScope&) = delete;

private:
    friend const void* AfxModalTag();
    const void* m_tag;
    CModalTagScope* m_pOuter;
};
// The innermost tag of this thread, or null.
const void* AfxModalTag();
// Ends this thread's loops that belong to the tag: those that carry it, and those whose
// owner is the window, a window inside it or inside the window of a loop of the tag. Each
// ends as a person's Cancel or Escape ends it, once control is back in its loop.
void AfxEndModalLoops(const void* tag, HWND window);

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
