/*
 * Runs a modal dialog built from a resource and routes its window messages to a C++ object.
 * DoModal hands the object over as the creation parameter; WM_INITDIALOG stores it in a window
 * property, where later messages find it until WM_NCDESTROY removes it. The virtual handlers do
 * the work, and a CException or bad_alloc they throw ends in a message box here instead of
 * unwinding into Windows.
 */
#include "platform/Dialog.h"

#include <new>

#include "platform/App.h"
#include "platform/Exceptions.h"
#include "platform/FloatState.h"
#include "platform/HostCall.h"
#include "platform/MessageBox.h"

namespace {
constexpr char kDialogObjectProperty[] = "RavelboxDialogObject";
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

INT_PTR CDialog::DoModal()
{
    if (HasWindow())
        return -1;
    HINSTANCE module = AfxGetResourceHandle();
    if (!::FindResourceA(module, MAKEINTRESOURCEA(m_nIDTemplate), reinterpret_cast<LPCSTR>(RT_DIALOG)))
        return -1;
    HWND parent = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    const INT_PTR result = RunModalLoop(
        [&] {
            return ::DialogBoxParamA(module, MAKEINTRESOURCEA(m_nIDTemplate), parent, &RavelboxDialogEntry,
                                     reinterpret_cast<LPARAM>(this));
        },
        ModalKind::Window, parent);
    m_hWnd = nullptr;
    return result;
}

void CDialog::EndDialog(int result)
{
    if (HasWindow())
        ::EndDialog(m_hWnd, result);
}

// The dialog procedure, through the thunk that counts the host's calls.
INT_PTR CALLBACK RavelboxDialogBody(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CDialog::DialogProc(hWnd, message, wParam, lParam);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPluginFloatState floatState;
    auto* dialog = static_cast<CDialog*>(::GetPropA(hWnd, kDialogObjectProperty));
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<CDialog*>(lParam);
        if (!dialog)
            return FALSE;
        ::SetPropA(hWnd, kDialogObjectProperty, dialog);
        // Set before OnInitDialog runs, so that the handler can already use the window or end the
        // dialog through the object.
        dialog->m_hWnd = hWnd;
    }
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG; no object is attached
    // yet, so FALSE leaves them to the default processing.
    if (!dialog)
        return FALSE;
    INT_PTR handled = FALSE;
    try {
        switch (message) {
        case WM_INITDIALOG:
            handled = dialog->OnInitDialog();
            break;
        case WM_COMMAND:
            // OK counts only as a button click, whereas IDCANCEL is taken with any notification
            // code, since Escape and the close box arrive that way too.
            if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
                dialog->OnOK();
                handled = TRUE;
            } else if (LOWORD(wParam) == IDCANCEL) {
                dialog->OnCancel();
                handled = TRUE;
            } else {
                handled = dialog->OnCommand(wParam, lParam);
            }
            break;
        case WM_NCDESTROY:
            ::RemovePropA(hWnd, kDialogObjectProperty);
            dialog->m_hWnd = nullptr;
            break;
        default:
            handled = dialog->OnDialogMessage(message, wParam, lParam);
            break;
        }
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_OK);
        handled = TRUE;
    } catch (const std::bad_alloc&) {
        AfxMessageBox(CMemoryException().GetErrorMessage(), MB_OK);
        handled = TRUE;
    }
    return handled;
}
