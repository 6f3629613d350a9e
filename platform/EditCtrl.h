// CEdit: a Windows edit control as a child window. Its parent gets the control's change
// notifications (WM_COMMAND with EN_CHANGE and the control's id) and routes them.
#pragma once
#include "platform/HostCall.h"
#include "platform/MergedPost.h"
#include "platform/Wnd.h"

class CEdit : public CWnd {
public:
    CEdit() = default;
    // Lets go of the window's link to this object before the window goes.
    ~CEdit() override;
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

    // Shows the text from any thread without waiting for the control's own thread: there
    // the text is set at once (true; the control reports the change as it always does).
    // From another thread it is kept here and a posted message has the control's thread
    // set it when it next takes its messages (false); the latest text kept wins, and one
    // message at a time is on its way however often another thread shows a text.
    bool ShowText(const CString& text);
    // The calling thread is the one that made the control and takes its messages.
    bool IsOwnThread() const;
    // Set while the control's thread sets a text kept by ShowText: the change the control
    // reports then is no typing, and its owner has already done what the change asks.
    bool IsShowingKeptText() const { return m_bShowingKeptText; }

private:
    friend LRESULT CALLBACK ::RavelboxControlBody(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ControlProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowKeptText();

    CMergedPost<CString> m_keptText;  // the latest text shown from another thread
    bool m_bShowingKeptText = false;
};
