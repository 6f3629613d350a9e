// CComponentPropsDlg: the modal dialog in which schematic editing asks for a component's
// caption. The caller sets the name text, runs the dialog and reads the text back on OK.
#pragma once
#include "platform/Dialog.h"
#include "platform/String.h"

class CComponentPropsDlg : public CDialog {
public:
    // The owner should be the editor window, so that the host's window waits for it.
    explicit CComponentPropsDlg(CWnd* owner = nullptr);
    const char* GetClassName() const override { return "CComponentPropsDlg"; }

    // The name text goes into the edit control.
    BOOL OnInitDialog() override;
    // The edit control's text becomes the name text.
    void OnOK() override;

    CString m_name;
};
