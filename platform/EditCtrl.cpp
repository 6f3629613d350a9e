#include "platform/EditCtrl.h"

#include "platform/App.h"

BOOL CEdit::Create(DWORD style, const RECT& rect, HWND parent, UINT id, const char* text)
{
    if (HasWindow())
        return FALSE;
    m_hWnd = ::CreateWindowExA(0, "EDIT", text ? text : "", style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(UINT_PTR(id)),
                               AfxGetInstanceHandle(), nullptr);
    return m_hWnd != nullptr;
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
