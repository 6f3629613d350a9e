/*
 * Forwards drawing calls to GDI and ties a window's HDC to object lifetime: the constructor stores
 * window and HDC, the destructor gives them back.
 */
#include "platform/Dc.h"

#include "platform/Wnd.h"

int CDC::SetROP2(int mode) { return m_hDC ? ::SetROP2(m_hDC, mode) : 0; }
int CDC::GetROP2() const { return m_hDC ? ::GetROP2(m_hDC) : 0; }
HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return m_hDC && object ? ::SelectObject(m_hDC, object) : nullptr; }
BOOL CDC::MoveTo(int x, int y) { return m_hDC ? ::MoveToEx(m_hDC, x, y, nullptr) : FALSE; }
BOOL CDC::LineTo(int x, int y) { return m_hDC ? ::LineTo(m_hDC, x, y) : FALSE; }

CPaintDC::CPaintDC(CWnd* wnd)
{
    if (wnd && wnd->HasWindow()) {
        m_hWnd = wnd->m_hWnd;
        m_hDC = ::BeginPaint(m_hWnd, &m_ps);
    }
}

CPaintDC::~CPaintDC()
{
    // Tests the window, not the HDC, so EndPaint follows BeginPaint even when that returned null.
    if (m_hWnd)
        ::EndPaint(m_hWnd, &m_ps);
    m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd* wnd)
{
    if (wnd && wnd->HasWindow()) {
        m_hWnd = wnd->m_hWnd;
        m_hDC = ::GetDC(m_hWnd);
    }
}

CClientDC::~CClientDC()
{
    // Null when GetDC failed or was never called.
    if (m_hDC)
        ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}
