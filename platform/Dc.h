// Device contexts of the class library: a plain wrapper over an HDC, the paint device
// context of a WM_PAINT and the client-area device context of a window. A window object
// that holds no live window gives no device context at all: a device context of no
// window would be the whole screen.
#pragma once
#include <windows.h>
#include "platform/Object.h"

class CWnd;

class CDC : public CObject {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    const char* GetClassName() const override { return "CDC"; }

    HDC GetSafeHdc() const { return m_hDC; }
    // Null-safe wrappers: without a device context they do nothing and answer 0.
    int SetROP2(int mode);
    int GetROP2() const;
    HGDIOBJ SelectObject(HGDIOBJ object);
    BOOL MoveTo(int x, int y);
    BOOL LineTo(int x, int y);

    HDC m_hDC = nullptr;
};

// BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    const char* GetClassName() const override { return "CPaintDC"; }

    PAINTSTRUCT m_ps = {};

private:
    HWND m_hWnd = nullptr;
};

// GetDC of the window's client area in the constructor, ReleaseDC in the destructor.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;
    const char* GetClassName() const override { return "CClientDC"; }

private:
    HWND m_hWnd = nullptr;
};
