// Windows like a host's for the tests that put views and editors on screen, and pixel
// reads from real windows.
#pragma once
#include <windows.h>
#include "platform/Wnd.h"

// A host's window for the editor. A visible top-level window costs Wine about two seconds
// to take down on this display, so the tests that need one on screen share one, and the
// others use hidden ones.
class HostWindow : public CWnd {
public:
    explicit HostWindow(int width = 700, int height = 500);
};
// The visible host window that painting tests share; it lives until the program ends.
HWND SharedVisibleHostWindow();

// The colour of a window's client pixel as the display shows it, as 0xFFRRGGBB.
DWORD WindowPixel(HWND window, int x, int y);
// Whether each of R, G and B of two 0x..RRGGBB colours differ by at most the tolerance.
bool RgbNear(DWORD a, DWORD b, int tolerance);
// Lets the window's pending messages (painting included) run.
void PumpMessages();
