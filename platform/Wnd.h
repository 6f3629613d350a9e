// CWnd: a thin window object over one Win32 window handle. It keeps the handle, wraps the
// few calls the system makes on any window (show, move, text, invalidate, messages) and
// destroys a window it still holds when it goes. Window classes build on it.
#pragma once
#include <windows.h>
#include "platform/Object.h"
#include "platform/String.h"

class CWnd : public CObject {
public:
    CWnd() = default;
    // Destroys the window if the object still holds a live one.
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    const char* GetClassName() const override { return "CWnd"; }

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object holds a handle and Windows still knows it: a child window goes with its
    // parent, and the object is not told.
    bool HasWindow() const;
    // Takes over a window made elsewhere; the previous handle is let go, not destroyed.
    void Attach(HWND hWnd) { m_hWnd = hWnd; }
    HWND Detach();

    // Destroys the window (only a live one) and forgets the handle.
    virtual BOOL DestroyWindow();
    BOOL ShowWindow(int command);
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    // The whole client area.
    void Invalidate(BOOL erase = TRUE);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    int GetDlgCtrlID() const;

    HWND m_hWnd = nullptr;
};
