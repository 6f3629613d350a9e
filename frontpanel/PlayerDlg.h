// CPlayerDlg: the modal dialog that shows a custom-dialog component's panel in a custom
// view window, sized from the component's Width, Height and GridS.
#pragma once
#include <memory>
#include "platform/Dialog.h"

class CInstCustomDlg;
class CRBCustomView;

class CPlayerDlg : public CDialog {
public:
    // The owner is the editor window, whose top-level window the dialog keeps disabled
    // while it runs.
    CPlayerDlg(CInstCustomDlg* component, CWnd* owner);
    ~CPlayerDlg() override;
    const char* GetClassName() const override { return "CPlayerDlg"; }

    // The icon, the custom view as a visible child, and the size: Width x GridS by
    // Height x GridS pixels, frame and caption included, a negative size giving 0.
    BOOL OnInitDialog() override;
    INT_PTR OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The component is being deleted: the dialog forgets it and ends.
    void DetachComponent();

    // The run-time class name by which the dialog makes its view.
    static constexpr const char* kViewClassName = "CRBCustomView";

    CInstCustomDlg* m_pComponent;          // not owned; cleared when the component goes
    CWnd m_frameWnd;                       // a frame window that is never created
    HICON m_hIcon;                         // the icon of resource 128
    std::unique_ptr<CRBCustomView> m_pView; // made at initialisation
};
