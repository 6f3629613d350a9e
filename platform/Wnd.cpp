/*
 * Ties CWnd objects to Win32 windows and carries each window's messages to its object. CreateEx
 * hands the object to Windows as the creation parameter; LibraryWindowProc picks it up at
 * WM_NCCREATE, stores it as a window property and finds it there for later messages. From there
 * WindowProc looks for a row in the message maps and otherwise falls back to Default, which reads
 * the message from m_current, set by LibraryWindowProc. WM_NCDESTROY undoes the tie.
 */
#include "platform/Wnd.h"

#include <mutex>
#include <new>
#include <vector>
#include "platform/App.h"
#include "platform/Exceptions.h"
#include "platform/FloatState.h"
#include "platform/HostCall.h"
#include "platform/MessageBox.h"

LRESULT CALLBACK LibraryWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

// The window property that names a window's object.
constexpr char kObjectProperty[] = "RavelboxWndObject";
constexpr char kDefaultClassName[] = "RavelboxWnd";

// The class belongs to the module; a DLL's classes outlive it unless it takes them back,
// and a later load of the library would find one whose procedure is gone.
class DefaultClassRegistration {
public:
    ~DefaultClassRegistration()
    {
        if (m_module)
            ::UnregisterClassA(kDefaultClassName, m_module);
    }
    // m_module doubles as the "registered" mark. A failed try leaves it null, so the next call
    // tries again; the mutex keeps two threads from registering at once.
    bool Ensure()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_module)
            return true;
        WNDCLASSA wc = {};
        // Without this style Windows sends a second button-down message instead of a double-click
        // message.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &RavelboxWindowEntry;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = kDefaultClassName;
        if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
        m_module = wc.hInstance;
        return true;
    }

private:
    std::mutex m_mutex;
    HINSTANCE m_module = nullptr;
};

DefaultClassRegistration g_defaultClass;

void SetObject(HWND hWnd, CWnd* wnd) { ::SetPropA(hWnd, kObjectProperty, reinterpret_cast<HANDLE>(wnd)); }

}

const char* DefaultWindowClassName()
{
    g_defaultClass.Ensure();
    return kDefaultClassName;
}

const MessageMapEntry kNoEntries[] = {EndOfMessageMap()};
const MessageMap CWnd::s_messageMap = {nullptr, kNoEntries};

// The class's procedure, through the thunk that counts the host's calls.
LRESULT CALLBACK RavelboxWindowBody(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return LibraryWindowProc(hWnd, message, wParam, lParam);
}

// Messages before WM_NCCREATE find no object yet; those after WM_NCDESTROY none any more.
LRESULT CALLBACK LibraryWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPluginFloatState floatState;
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd && message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // This is the CWnd pointer CreateEx passed as its last argument. It is null for a window
        // made without one, which then gets only Windows' own processing.
        wnd = static_cast<CWnd*>(create->lpCreateParams);
        if (wnd) {
            // The handle must be set before CreateWindowExA returns: without it Default would
            // answer 0, and 0 to WM_NCCREATE cancels the creation.
            wnd->m_hWnd = hWnd;
            SetObject(hWnd, wnd);
        }
    }
    if (!wnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);

    // A handler may send messages to its own window: each keeps its own current message.
    CWnd::CurrentMessage saved = wnd->m_current;
    // Example: a WM_SIZE handler sends its window WM_SETTEXT. The inner call puts WM_SETTEXT here
    // and restores WM_SIZE on its way out, so a later Default in the outer handler still processes
    // WM_SIZE.
    wnd->m_current = CWnd::CurrentMessage{message, wParam, lParam};
    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_OK);
        result = 0;
    } catch (const std::bad_alloc&) {
        // No exception may unwind through Windows' own frames.
        AfxMessageBox(CMemoryException().GetErrorMessage(), MB_OK);
        result = 0;
    }
    wnd->m_current = saved;

    if (message == WM_NCDESTROY) {
        ::RemovePropA(hWnd, kObjectProperty);
        // The object may have been given another handle meanwhile; that one must stay.
        if (wnd->m_hWnd == hWnd)
            wnd->m_hWnd = nullptr;
        // Runs after m_current is restored. When the window was destroyed through
        // CWnd::DestroyWindow, that method still writes m_hWnd afterwards, so the object has to
        // outlive this call.
        wnd->PostNcDestroy();
    }
    return result;
}

CWnd::~CWnd()
{
    if (HasWindow()) {
        // Only this object's own tie is removed, and before the window goes, so that its last
        // messages no longer find the object. An attached window is destroyed as well, unless
        // Detach was called first.
        if (FromHandlePermanent(m_hWnd) == this)
            ::RemovePropA(m_hWnd, kObjectProperty);
        ::DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
}

bool CWnd::HasWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    m_hWnd = nullptr;
    return hWnd;
}

// Null also for a window of another class, even one made through CreateEx, because only
// LibraryWindowProc stores the property.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd ? static_cast<CWnd*>(::GetPropA(hWnd, kObjectProperty)) : nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    HWND parent, UINT id)
{
    if (HasWindow())
        return FALSE;
    // Drops the handle of a window that has died, for instance along with its parent.
    m_hWnd = nullptr;
    if (!className)
        className = DefaultWindowClassName();
    // A child window's menu handle is its id.
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    // Windows takes a size, not a corner: a rect of 10, 20, 110, 70 gives a window 100 wide and 50
    // high.
    HWND hWnd = ::CreateWindowExA(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent, menu, AfxGetInstanceHandle(), this);
    if (!hWnd) {
        // Creation can fail after WM_NCCREATE stored the handle, for example when WM_CREATE
        // answers -1.
        m_hWnd = nullptr;
        return FALSE;
    }
    // A window of another class never saw this object during its creation.
    m_hWnd = hWnd;
    return TRUE;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, HWND parent, UINT id)
{
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CWnd::DestroyWindow()
{
    // WM_DESTROY and WM_NCDESTROY are handled inside this call, so PostNcDestroy has already run
    // for a window of the library's class when it returns.
    BOOL done = HasWindow() ? ::DestroyWindow(m_hWnd) : FALSE;
    m_hWnd = nullptr;
    return done;
}

BOOL CWnd::ShowWindow(int command) { return HasWindow() ? ::ShowWindow(m_hWnd, command) : FALSE; }

BOOL CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    return HasWindow() ? ::MoveWindow(m_hWnd, x, y, width, height, repaint) : FALSE;
}

void CWnd::SetWindowText(const CString& text)
{
    if (HasWindow())
        ::SetWindowTextA(m_hWnd, text);
}

CString CWnd::GetWindowText() const
{
    if (!HasWindow())
        return CString();
    int length = ::GetWindowTextLengthA(m_hWnd);
    if (length <= 0)
        return CString();
    // One byte more for the terminating zero: for a length of 5 the buffer has 6 bytes.
    std::vector<char> buffer(size_t(length) + 1, '\0');
    // The length asked for beforehand may exceed the real text, so the count copied decides.
    int got = ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
    return CString(buffer.data(), got > 0 ? got : 0);
}

void CWnd::Invalidate(BOOL erase)
{
    if (HasWindow())
        ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::UpdateWindow()
{
    if (HasWindow())
        ::UpdateWindow(m_hWnd);
}

void CWnd::GetClientRect(RECT* rect) const
{
    if (!rect)
        return;
    if (!HasWindow() || !::GetClientRect(m_hWnd, rect))
        *rect = RECT{0, 0, 0, 0};
}

HWND CWnd::GetParent() const { return HasWindow() ? ::GetParent(m_hWnd) : nullptr; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return HasWindow() ? ::SendMessageA(m_hWnd, message, wParam, lParam) : 0;
}

int CWnd::GetDlgCtrlID() const { return HasWindow() ? ::GetDlgCtrlID(m_hWnd) : 0; }

bool CWnd::IsWindowVisible() const { return HasWindow() && ::IsWindowVisible(m_hWnd); }

const MessageMap* CWnd::GetMessageMap() const { return &s_messageMap; }

const MessageMapEntry* CWnd::FindEntry(UINT message) const
{
    // The most derived map comes first and the first matching row wins, so a derived class
    // overrides its base. A row without a handler is passed over and the search goes on.
    for (const MessageMap* map = GetMessageMap(); map; map = map->base)
        for (const MessageMapEntry* e = map->entries; e && e->message; ++e)
            if (e->message == message && e->handler)
                return e;
    return nullptr;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Commands never reach FindEntry, which ignores code and id and would take the first
    // WM_COMMAND row it met.
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam) ? 0 : Default();
    if (const MessageMapEntry* e = FindEntry(message))
        return e->handler(this, wParam, lParam);
    return Default();
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the id, the high word the notification code: wParam 0x03000064 is code 0x300
    // from control 100.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), wParam, lParam);
}

BOOL CWnd::OnCmdMsg(UINT id, int code, WPARAM wParam, LPARAM lParam)
{
    for (const MessageMap* map = GetMessageMap(); map; map = map->base)
        for (const MessageMapEntry* e = map->entries; e && e->message; ++e)
            if (e->message == WM_COMMAND && e->handler && e->code == UINT(code) && id >= e->idFirst &&
                id <= e->idLast) {
                // The handler's result is dropped; TRUE makes WindowProc answer 0. A row for ids
                // 100 to 109 takes 109 but not 110.
                e->handler(this, wParam, lParam);
                return TRUE;
            }
    return FALSE;
}

// Works on the message as it arrived: a handler that changes its own wParam or lParam does not
// affect what is processed here.
LRESULT CWnd::Default()
{
    if (!m_hWnd)
        return 0;
    return ::DefWindowProcA(m_hWnd, m_current.message, m_current.wParam, m_current.lParam);
}
