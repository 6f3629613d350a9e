#include "platform/EditCtrl.h"

#include "platform/App.h"
#include "platform/FloatState.h"
#include "platform/HostCall.h"
#include "platform/MessageBox.h"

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
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RavelboxControlEntry));
    return TRUE;
}

// The control's procedure, through the thunk that counts the host's calls.
LRESULT CALLBACK RavelboxControlBody(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CEdit::ControlProc(hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CEdit::ControlProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPluginFloatState floatState;
    auto* edit = static_cast<CEdit*>(::GetPropA(hWnd, kEditObjectProperty));
    if (message == kShowKeptTextMessage) {
        if (edit && edit->m_hWnd == hWnd)
            edit->ShowKeptText();
        return 0;
    }
    if (message == WM_NCDESTROY) {
        if (edit && edit->m_hWnd == hWnd)
            edit->m_keptText.WindowGone();
        ::RemovePropA(hWnd, kEditObjectProperty);
    }
    // The edit class's context menu is a modal loop of its own, owned by the control.
    if (message == WM_CONTEXTMENU)
        return LRESULT(RunModalLoop(
            [&] { return INT_PTR(::CallWindowProcA(ClassProc(hWnd), hWnd, message, wParam, lParam)); },
            ModalKind::Menu, hWnd));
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
    if (IsOwnThread()) {
        // A show still on its way carries an older text, which must not follow this one.
        m_keptText.Cancel();
        SetWindowText(text);
        return true;
    }
    m_keptText.Ask(m_hWnd, kShowKeptTextMessage, [&](CString& kept, bool) { kept = text; });
    return false;
}

void CEdit::ShowKeptText()
{
    CString text;
    if (!m_keptText.Take(&text))
        return;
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
