// Windows like a host's for the tests that put views and editors on screen, and pixel
// reads from real windows.
#pragma once
#include <windows.h>
#include "platform/Wnd.h"

// A host's window for the editor. A visible top-level window costs Wine about two seconds
// to take down on a display without a window manager, unless the prefix lets Wine place the
// windows itself (scripts/winenv does), so the tests that need one on screen share one, and
// the others use hidden ones.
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

// The visible host window that real mouse input goes to: shown, active and in front of
// every other window of the display (other test programs share it), beside the corner where
// the other visible windows stand, so that it covers none of them. It lives until the
// program ends.
HWND SharedForegroundHostWindow();
// The window a host hands to the editor inside its own: a visible child of the foreground
// host window. The host closes the editor by destroying it, and the editor's window goes
// with it.
class EditorFrame : public CWnd {
public:
    EditorFrame(int width, int height);
};

// Real mouse input as the display delivers it (SendInput): the pointer moves to a client
// point of the window, and a button goes down or up there. The messages reach the window
// under the pointer or the one that holds the capture, and are taken before these return.
void RealMouseMove(HWND window, int x, int y);
void RealLeftDown(HWND window, int x, int y);
void RealLeftUp(HWND window, int x, int y);
void RealRightClick(HWND window, int x, int y);
