// CDialog: a dialog made from a dialog resource of the library's module. DoModal runs it
// in its own modal loop on the calling thread and answers the id it ended with; OK and
// Cancel end it unless a derived class says otherwise.
#pragma once
#include "platform/HostCall.h"
#include "platform/Wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    const char* GetClassName() const override { return "CDialog"; }

    // The id given to EndDialog, or -1 when the resource is missing or the dialog cannot
    // be made.
    virtual INT_PTR DoModal();
    // Called once the dialog and its controls exist; true gives the focus to the first
    // control.
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // Every other message (painting, WM_DESTROY, ...). The answer is the dialog
    // procedure's: FALSE leaves the message to Windows' own dialog processing.
    virtual INT_PTR OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) { return FALSE; }
    void EndDialog(int result);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    friend INT_PTR CALLBACK ::RavelboxDialogBody(HWND, UINT, WPARAM, LPARAM);
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
