// The plug-in's modal windows as a test's host finds them on the display: dialogs and boxes
// ("#32770") told apart by their titles and texts, and menus ("#32768"); and a person who
// closes one.
#pragma once
#include <windows.h>

#include <vector>

enum class PluginWindow {
    FileDialog,    // titled "Output File"
    CaptionDialog, // titled "Component Properties"
    MessageBox,    // a static text that names a class and an operation ("...>") or an error
    CustomDialog,  // any other dialog
    Menu,
    AnyDialog,     // every dialog and box
};

// The process's visible windows of the kind.
std::vector<HWND> ShownPluginWindows(PluginWindow kind);
// The first of them to show within ms; null when none did.
HWND WaitShownPluginWindow(PluginWindow kind, double ms);
// Whether the window is gone or hidden within ms.
bool GoneWithin(HWND w, double ms);
// Closes a dialog or box as a person does: Cancel, then OK, then the close box, each once
// the one before has left it up for 300 ms.
void PersonCloses(HWND w);
