#include "tests/support/HostWindows.h"

#include <cstdlib>

HostWindow::HostWindow(int width, int height)
{
    Create(nullptr, "host", WS_POPUP | WS_CLIPCHILDREN, RECT{0, 0, width, height}, nullptr, 0);
}

HWND SharedVisibleHostWindow()
{
    static HostWindow* window = nullptr;
    if (!window) {
        window = new HostWindow(800, 600);
        window->ShowWindow(SW_SHOWNOACTIVATE);
        window->UpdateWindow();
        PumpMessages();
    }
    return window->m_hWnd;
}

DWORD WindowPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return 0xFF000000u | (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | DWORD(GetBValue(c));
}

bool RgbNear(DWORD a, DWORD b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
