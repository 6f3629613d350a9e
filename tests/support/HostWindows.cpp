/*
 * Gives tests real windows and mouse input that goes through the system. The two shared windows
 * are made on first use and then kept, and an EditorFrame is a child of the foreground one. The
 * mouse functions go through SendMouse, which pumps the message queue before it returns.
 */
#include "tests/support/HostWindows.h"

#include <cstdlib>

HostWindow::HostWindow(int width, int height)
{
    Create(nullptr, "host", WS_POPUP | WS_CLIPCHILDREN, RECT{0, 0, width, height}, nullptr, 0);
}

HWND SharedVisibleHostWindow()
{
    // Held by pointer, so no destructor of the window runs when statics are torn down at exit.
    static HostWindow* window = nullptr;
    if (!window) {
        window = new HostWindow(800, 600);
        window->ShowWindow(SW_SHOWNOACTIVATE);
        window->UpdateWindow();
        PumpMessages();
    }
    return window->m_hWnd;
}

namespace {
// Right of the visible windows that stand at the screen's top-left corner.
constexpr RECT kForegroundPlace = {820, 10, 1270, 650};
}

HWND SharedForegroundHostWindow()
{
    static CWnd* window = nullptr;
    if (!window) {
        window = new CWnd;
        window->Create(nullptr, "host", WS_POPUP | WS_CLIPCHILDREN, kForegroundPlace, nullptr, 0);
        // Injected mouse events go to the window under the pointer, so this one has to lie above
        // the others.
        SetWindowPos(window->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(window->m_hWnd);
        window->UpdateWindow();
        PumpMessages();
    }
    return window->m_hWnd;
}

EditorFrame::EditorFrame(int width, int height)
{
    Create(nullptr, "frame", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, width, height},
           SharedForegroundHostWindow(), 0);
}

namespace {
// One mouse event at the window's client point: the pointer moves there with it.
void SendMouse(HWND window, int x, int y, DWORD buttons)
{
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute positions run from 0 to 65535 over the screen; rounding up lands on the pixel.
    input.mi.dx = LONG((screen.x * 65536 + width - 1) / width);
    // On a screen 1080 pixels high, y 100 gives 6554679 / 1080 = 6069, which maps back to 100.01;
    // rounding down would give 6068 and 99.998, the pixel before.
    input.mi.dy = LONG((screen.y * 65536 + height - 1) / height);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | buttons;
    SendInput(1, &input, sizeof input);
    PumpMessages();
}
}

void RealMouseMove(HWND window, int x, int y) { SendMouse(window, x, y, 0); }
void RealLeftDown(HWND window, int x, int y) { SendMouse(window, x, y, MOUSEEVENTF_LEFTDOWN); }
void RealLeftUp(HWND window, int x, int y) { SendMouse(window, x, y, MOUSEEVENTF_LEFTUP); }
void RealRightClick(HWND window, int x, int y)
{
    SendMouse(window, x, y, MOUSEEVENTF_RIGHTDOWN);
    SendMouse(window, x, y, MOUSEEVENTF_RIGHTUP);
}

DWORD WindowPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    // A COLORREF has red in its lowest byte, so the channels are put in ARGB order, with alpha set
    // to full.
    return 0xFF000000u | (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | DWORD(GetBValue(c));
}

bool RgbNear(DWORD a, DWORD b, int tolerance)
{
    // The shifts 0, 8 and 16 compare blue, green and red; alpha is ignored.
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

void PumpMessages()
{
    MSG msg;
    // Returns once the queue is empty instead of waiting; the null window takes in messages for
    // all of the thread's windows.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
