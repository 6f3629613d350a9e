// The one message-box function. The product shows a Win32 message box; tests set a hook
// that records the texts and never blocks.
#pragma once
#include <windows.h>

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);

// A hook gets the text and type and returns the button the box would have returned.
using MessageBoxHook = int (*)(const char* text, UINT type);
// Installs a hook (null restores the real box); returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
