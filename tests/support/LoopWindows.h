// The plug-in's modal windows on the display as a person meets them: the file dialog, the
// caption dialog, a message box, a custom dialog and a menu of this process, found, waited
// for and closed from a thread other than theirs.
#pragma once
#include <windows.h>
#include <vector>

enum class LoopWindow { FileDialog, CaptionDialog, MessageBox, CustomDialog, Menu };

// The process's visible windows of the kind. A dialog is told by its title, a box by its
// text (a class's message holds a '>', a refusal begins with "Error:"), a custom dialog is
// any other dialog window.
std::vector<HWND> Shown(LoopWindow kind);
// Every visible dialog window of the process ("#32770": dialogs and boxes).
std::vector<HWND> ShownDialogs();
// The first window of the kind that shows within the time, or null.
HWND WaitShown(LoopWindow kind, double ms);
// Whether the window is gone or hidden within the time.
bool GoneWithin(HWND w, double ms);
// Closes a dialog or box as a person does: Cancel, then OK, then the close box, each once
// the one before has left it up for 300 ms.
void PersonCloses(HWND w);
