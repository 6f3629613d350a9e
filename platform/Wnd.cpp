#include "platform/Wnd.h"

#include <vector>

CWnd::~CWnd()
{
    if (HasWindow())
        ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

bool CWnd::HasWindow() const
{
    return m_hWnd && ::IsWindow(m_hWnd);
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::DestroyWindow()
{
    BOOL done = HasWindow() ? ::DestroyWindow(m_hWnd) : FALSE;
    m_hWnd = nullptr;
    return done;
}

BOOL CWnd::ShowWindow(int command)
{
    return HasWindow() ? ::ShowWindow(m_hWnd, command) : FALSE;
}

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
    std::vector<char> buffer(size_t(length) + 1, '\0');
    int got = ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
    return CString(buffer.data(), got > 0 ? got : 0);
}

void CWnd::Invalidate(BOOL erase)
{
    if (HasWindow())
        ::InvalidateRect(m_hWnd, nullptr, erase);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return HasWindow() ? ::SendMessageA(m_hWnd, message, wParam, lParam) : 0;
}

int CWnd::GetDlgCtrlID() const
{
    return HasWindow() ? ::GetDlgCtrlID(m_hWnd) : 0;
}
