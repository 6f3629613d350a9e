#include "platform/MessageBox.h"

#include <atomic>
#include <cstring>
#include <emmintrin.h>
#include <mutex>
#include "platform/Sync.h"

namespace {
std::atomic<MessageBoxHook> g_hook{nullptr};
std::atomic<const CMutex*> g_noWaitLock{nullptr};
std::atomic<DWORD> g_userInterfaceThread{0};
std::atomic<ModalLoopGuard> g_modalLoopGuard{nullptr};
thread_local int t_noWaitDepth = 0;
thread_local bool t_showingQueued = false;

struct QueuedMessage {
    UINT type;
    char text[kQueuedMessageBytes];
};

// A ring of fixed slots. Producers on the audio path and the one consumer hold the spin
// lock only to copy one text in or out, so no one waits on it for long.
QueuedMessage g_slots[kQueuedMessageSlots];
int g_first = 0;
int g_count = 0;
std::atomic_flag g_queueLock = ATOMIC_FLAG_INIT;
std::atomic<unsigned> g_dropped{0};

class QueueLock {
public:
    QueueLock()
    {
        while (g_queueLock.test_and_set(std::memory_order_acquire))
            _mm_pause();
    }
    ~QueueLock() { g_queueLock.clear(std::memory_order_release); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;
};

bool MustNotWait()
{
    if (t_noWaitDepth > 0)
        return true;
    const CMutex* lock = g_noWaitLock.load();
    return lock && lock->IsHeldByCallingThread();
}

void Enqueue(const char* text, UINT type)
{
    QueueLock guard;
    if (g_count == kQueuedMessageSlots) {
        g_dropped.fetch_add(1);
        return;
    }
    QueuedMessage& slot = g_slots[(g_first + g_count) % kQueuedMessageSlots];
    slot.type = type;
    std::strncpy(slot.text, text, kQueuedMessageBytes - 1);
    slot.text[kQueuedMessageBytes - 1] = 0;
    ++g_count;
}

bool Dequeue(QueuedMessage& message)
{
    QueueLock guard;
    if (g_count == 0)
        return false;
    message = g_slots[g_first];
    g_first = (g_first + 1) % kQueuedMessageSlots;
    --g_count;
    return true;
}

int Show(const char* text, UINT type)
{
    // A test's hook stands for the box, its loop included.
    if (MessageBoxHook hook = g_hook.load())
        return int(RunModalLoop([hook, text, type]() -> INT_PTR { return hook(text, type); }, ModalKind::StandIn));
    return int(RunModalLoop([text, type]() -> INT_PTR {
        return MessageBoxA(GetActiveWindow(), text, "", type | MB_TASKMODAL);
    }));
}
}

bool AfxMustNotWait() { return MustNotWait(); }

ModalLoopGuard SetModalLoopGuard(ModalLoopGuard guard) { return g_modalLoopGuard.exchange(guard); }

namespace {
// One modal loop on a thread's stack. The records link from the innermost outwards on their
// thread, and all of them into the process's list, which the close of an owner on any thread
// walks. Thread-local values here are plain pointers and counts: the library may be unloaded
// while the thread lives on.
struct LoopRecord {
    ModalKind kind;
    HWND owner;
    const CModalOwner* tag;
    DWORD thread;
    std::atomic<HWND> window{nullptr};  // the loop's dialog or box, once made
    std::atomic<bool> ended{false};
    LoopRecord* outer = nullptr;
    LoopRecord* next = nullptr;  // the process's list
    LoopRecord* prev = nullptr;
};
thread_local LoopRecord* t_innermostLoop = nullptr;
thread_local int t_loopDepth = 0;
thread_local HHOOK t_windowHook = nullptr;
thread_local int t_windowLoops = 0;
thread_local CModalTagScope* t_innermostTag = nullptr;

// The process's loops. The lock is held only to link, unlink or walk the list, never across a
// wait; a walk's Cancel may run a loop's thread's own menu end, which comes back here.
std::recursive_mutex g_loopsLock;
LoopRecord* g_loops = nullptr;

void Link(LoopRecord* loop)
{
    std::lock_guard<std::recursive_mutex> guard(g_loopsLock);
    loop->next = g_loops;
    if (g_loops)
        g_loops->prev = loop;
    g_loops = loop;
}

void Unlink(LoopRecord* loop)
{
    std::lock_guard<std::recursive_mutex> guard(g_loopsLock);
    if (loop->prev)
        loop->prev->next = loop->next;
    else
        g_loops = loop->next;
    if (loop->next)
        loop->next->prev = loop->prev;
}

bool IsDialogClass(HWND w)
{
    char name[8] = {};
    return ::GetClassNameA(w, name, sizeof name) && std::strcmp(name, "#32770") == 0;
}

// A menu of the loop's thread, owned by the window or a window inside it, is a loop inside
// the dialog that would hold the Cancel: it ends first.
void EndMenuOf(const LoopRecord* loop, HWND window, bool ownThread)
{
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    if (!::GetGUIThreadInfo(loop->thread, &thread) || !(thread.flags & GUI_INMENUMODE))
        return;
    if (thread.hwndMenuOwner != window && !::IsChild(window, thread.hwndMenuOwner))
        return;
    if (ownThread)
        ::EndMenu();
    else
        ::PostMessageA(thread.hwndMenuOwner, WM_CANCELMODE, 0, 0);
}

// Ends the loop as a person's Cancel or Escape would. On the loop's own thread it acts at
// once; for another thread's loop it posts what that thread's loop then takes. A loop whose
// window is not made yet gets its Cancel when the window comes (see WatchLoopWindows).
void Cancel(LoopRecord* loop)
{
    const bool ownThread = loop->thread == ::GetCurrentThreadId();
    if (loop->kind == ModalKind::Menu) {
        if (ownThread)
            ::EndMenu();
        else if (loop->owner)
            ::PostMessageA(loop->owner, WM_CANCELMODE, 0, 0);
        return;
    }
    HWND window = loop->window.load();
    if (!window || !::IsWindow(window))
        return;
    EndMenuOf(loop, window, ownThread);
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The first top-level dialog window made while a loop is the innermost one is its window;
// a loop ended before its window came gets its Cancel then.
LRESULT CALLBACK WatchLoopWindows(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        HWND made = reinterpret_cast<HWND>(wParam);
        const auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        LoopRecord* loop = t_innermostLoop;
        if (loop && !loop->window.load() && loop->kind == ModalKind::Window && create && create->lpcs &&
            !(create->lpcs->style & WS_CHILD) && IsDialogClass(made)) {
            loop->window = made;
            if (loop->ended)
                Cancel(loop);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

bool Inside(HWND w, HWND container)
{
    return w && container && (w == container || ::IsChild(container, w));
}

// The bits of CModalOwner::m_loops above the count.
constexpr unsigned kOwnerClosed = 1u << 30;
constexpr unsigned kOwnerTaken = 1u << 31;
constexpr unsigned kOwnerLoops = kOwnerClosed - 1;
}

bool CModalOwner::CloseLoops(void (*then)(void*), void* arg)
{
    m_then = then;
    m_thenArg = arg;
    const unsigned seen = m_loops.fetch_or(kOwnerClosed) | kOwnerClosed;
    return TakeWhatFollows(seen);
}

bool CModalOwner::LoopsClosed() const { return (m_loops.load() & kOwnerClosed) != 0; }

bool CModalOwner::EnterLoop()
{
    if (m_loops.fetch_add(1) & kOwnerClosed) {
        LeaveLoop();
        return false;
    }
    return true;
}

void CModalOwner::LeaveLoop()
{
    const unsigned seen = m_loops.fetch_sub(1) - 1;
    if (TakeWhatFollows(seen)) {
        // The close that came while the loop ran goes on here, on this loop's thread; the
        // owner may be gone once it returns.
        void (*then)(void*) = m_then;
        void* arg = m_thenArg;
        if (then)
            then(arg);
    }
}

bool CModalOwner::TakeWhatFollows(unsigned seen)
{
    // Closed, no loop left, and nobody has taken it yet: the one whose exchange sets the
    // flag takes it.
    while ((seen & kOwnerClosed) && !(seen & kOwnerTaken) && (seen & kOwnerLoops) == 0)
        if (m_loops.compare_exchange_weak(seen, seen | kOwnerTaken))
            return true;
    return false;
}

INT_PTR RunModalLoop(const ModalLoop& loop, ModalKind kind, HWND owner)
{
    CModalOwner* tag = AfxModalTag();
    LoopRecord record;
    record.kind = kind;
    record.owner = owner;
    record.tag = tag;
    record.thread = ::GetCurrentThreadId();
    // Listed before it counts: a close that finds it counted finds it listed, and ends it.
    Link(&record);
    if (tag && !tag->EnterLoop()) {
        Unlink(&record);
        return 0;
    }
    record.outer = t_innermostLoop;
    t_innermostLoop = &record;
    ++t_loopDepth;
    // Only a loop that makes a window needs the hook that finds it; installing one costs a
    // call to the window server, which a stream of a test's stand-in boxes would pay each time.
    const bool makesWindow = kind == ModalKind::Window;
    if (makesWindow && t_windowLoops++ == 0)
        t_windowHook = ::SetWindowsHookExA(WH_CBT, &WatchLoopWindows, nullptr, ::GetCurrentThreadId());
    INT_PTR result;
    if (ModalLoopGuard guard = g_modalLoopGuard.load())
        result = guard(loop);
    else
        result = loop();
    if (makesWindow && --t_windowLoops == 0 && t_windowHook) {
        ::UnhookWindowsHookEx(t_windowHook);
        t_windowHook = nullptr;
    }
    Unlink(&record);
    --t_loopDepth;
    t_innermostLoop = record.outer;
    if (tag)
        tag->LeaveLoop();
    return result;
}

int AfxModalLoopDepth() { return t_loopDepth; }

CModalTagScope::CModalTagScope(CModalOwner* owner) : m_tag(owner), m_pOuter(t_innermostTag) { t_innermostTag = this; }

CModalTagScope::~CModalTagScope() { t_innermostTag = m_pOuter; }

CModalOwner* AfxModalTag()
{
    for (const CModalTagScope* scope = t_innermostTag; scope; scope = scope->m_pOuter)
        if (scope->m_tag)
            return scope->m_tag;
    return nullptr;
}

void AfxEndModalLoops(const CModalOwner* tag, HWND window)
{
    std::lock_guard<std::recursive_mutex> guard(g_loopsLock);
    for (LoopRecord* loop = g_loops; loop; loop = loop->next) {
        // A loop whose owner window has gone belongs to nothing alive any more.
        bool belongs = (tag && loop->tag == tag) || Inside(loop->owner, window) ||
                       (loop->owner && !::IsWindow(loop->owner));
        for (LoopRecord* other = g_loops; !belongs && other; other = other->next)
            belongs = other != loop && tag && other->tag == tag && Inside(loop->owner, other->window.load());
        if (belongs && !loop->ended.exchange(true))
            Cancel(loop);
    }
}

int AfxMessageBox(const char* text, UINT type, UINT /*helpId*/)
{
    if (!text)
        text = "";
    if (MustNotWait()) {
        Enqueue(text, type);
        return IDOK;
    }
    return Show(text, type);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    return g_hook.exchange(hook);
}

CNoWaitScope::CNoWaitScope()
{
    ++t_noWaitDepth;
}

CNoWaitScope::~CNoWaitScope()
{
    --t_noWaitDepth;
}

const CMutex* SetNoWaitLock(const CMutex* lock)
{
    return g_noWaitLock.exchange(lock);
}

void AfxSetUserInterfaceThread(DWORD threadId)
{
    g_userInterfaceThread.store(threadId);
}

void AfxShowQueuedMessages()
{
    const DWORD userInterface = g_userInterfaceThread.load();
    if ((userInterface && userInterface != GetCurrentThreadId()) || MustNotWait())
        return;
    // A box's modal loop may bring another call here (an idle timer): the outer call goes
    // on with the rest, so boxes do not pile up inside each other.
    if (t_showingQueued)
        return;
    t_showingQueued = true;
    QueuedMessage message;
    while (Dequeue(message))
        Show(message.text, message.type);
    t_showingQueued = false;
}

int AfxQueuedMessageCount()
{
    QueueLock guard;
    return g_count;
}

unsigned AfxDroppedMessageCount()
{
    return g_dropped.load();
}
