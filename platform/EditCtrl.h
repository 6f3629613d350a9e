// CEdit: a Windows edit control as a child window. Its parent gets the control's change
// notifications (WM_COMMAND with EN_CHANGE and the control's id) and routes them.
#pragma once
#include "platform/Wnd.h"

class CEdit : public CWnd {
public:
    const char* GetClassName() const override { return "CEdit"; }

    // Makes the control of the class "EDIT" with these styles at the rectangle (in the
    // parent's client pixels) under the parent, with the id as its control id and the
    // text in it. A text given here is not reported as a change; one set later is. False
    // when the object already holds a window or Windows makes none.
    BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id, const char* text = "");

    void SetReadOnly(BOOL readOnly = TRUE);
    // Puts the text in place of the selection (at the caret when nothing is selected),
    // as typing does.
    void ReplaceSel(const CString& text);
    void SetSel(int start, int end);
};
