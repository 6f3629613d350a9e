/*
 * Copies m_name into the edit control when the dialog opens and back again in OnOK alone, so
 * closing it any other way leaves the caller's text as it was.
 */
#include "frontpanel/ComponentPropsDlg.h"

#include <vector>
#include "resources/resource.h"

CComponentPropsDlg::CComponentPropsDlg(CWnd* owner) : CDialog(IDD_COMPONENT_PROPS, owner) {}

BOOL CComponentPropsDlg::OnInitDialog()
{
    ::SetDlgItemTextA(m_hWnd, IDC_COMPONENT_NAME, m_name);
    return TRUE;
}

void CComponentPropsDlg::OnOK()
{
    HWND edit = ::GetDlgItem(m_hWnd, IDC_COMPONENT_NAME);
    const int length = edit ? ::GetWindowTextLengthA(edit) : 0;
    // The extra char holds the terminating NUL; a missing control yields an empty name.
    std::vector<char> text(size_t(length > 0 ? length : 0) + 1, '\0');
    if (edit)
        ::GetWindowTextA(edit, text.data(), int(text.size()));
    m_name = CString(text.data());
    EndDialog(IDOK);
}
