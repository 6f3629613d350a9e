#include "platform/EditCtrl.h"

#include "platform/App.h"

namespace {
// The window property that names a control's object, and the private message that has
// the control's thread show the text kept for it.
constexpr char kEditObjectProperty[] = "RavelboxEditObject";
constexpr UINT kShowKeptTextMessage = WM_APP + 0x52;

// The edit class's own procedure, which every message goes on to.
WNDPROC ClassProc(HWND hWnd)
{
    return reinterpret_cast<WNDPROC>(::GetClassLongPtrA(hWnd, GCLP_WNDPROC));
}
}

CEdit::~CEdit()
{
    if (HasWindow())
        ::RemovePropA(m_hWnd, kEditObjectProperty);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, HWND parent, UINT id, const char* text)
{
    if (HasWindow())
        return FALSE;
    m_hWnd = ::CreateWindowExA(0, "EDIT", text ? text : "", style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(UINT_PTR(id)),
                               AfxGetInstanceHandle(), nullptr);
    if (!m_hWnd)
        return FALSE;
    ::SetPropA(m_hWnd, kEditObjectProperty, reinterpret_cast<HANDLE>(this));
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProc));
    return TRUE;
}

LRESULT CALLBACK CEdit::ControlProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* edit = static_cast<CEdit*>(::GetPropA(hWnd, kEditObjectProperty));
    if (message == kShowKeptTextMessage) {
        if (edit && edit->m_hWnd == hWnd)
            edit->ShowKeptText();
        return 0;
    }
    if (message == WM_NCDESTROY)
        ::RemovePropA(hWnd, kEditObjectProperty);
    return ::CallWindowProcA(ClassProc(hWnd), hWnd, message, wParam, lParam);
}

bool CEdit::IsOwnThread() const
{
    return m_hWnd && ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId();
}

bool CEdit::ShowText(const CString& text)
{
    if (!HasWindow())
        return false;
    bool post;
    {
        std::lock_guard<std::mutex> lock(m_keptLock);
        // Kept on the own thread as well, so that a show still on its way sets this
        // newer text rather than an older one.
        m_keptText = text;
        post = !IsOwnThread() && !m_bShowPosted;
        if (post)
            m_bShowPosted = true;
    }
    if (IsOwnThread()) {
        SetWindowText(text);
        return true;
    }
    if (post && !::PostMessageA(m_hWnd, kShowKeptTextMessage, 0, 0)) {
        std::lock_guard<std::mutex> lock(m_keptLock);
        m_bShowPosted = false;
    }
    return false;
}

void CEdit::ShowKeptText()
{
    CString text;
    {
        std::lock_guard<std::mutex> lock(m_keptLock);
        text = m_keptText;
        m_bShowPosted = false;
    }
    m_bShowingKeptText = true;
    SetWindowText(text);
    m_bShowingKeptText = false;
}

void CEdit::SetReadOnly(BOOL readOnly)
{
    SendMessage(EM_SETREADONLY, WPARAM(readOnly), 0);
}

void CEdit::ReplaceSel(const CString& text)
{
    SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(static_cast<const char*>(text)));
}

void CEdit::SetSel(int start, int end)
{
    SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end));
}
