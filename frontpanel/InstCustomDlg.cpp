#include "frontpanel/InstCustomDlg.h"

#include "engine/GuiLock.h"
#include "engine/Synth.h"
#include "frontpanel/PanelChain.h"
#include "frontpanel/PlayerDlg.h"
#include "frontpanel/RBCustomView.h"
#include "frontpanel/VstWnd.h"

CInstCustomDlg::CInstCustomDlg(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstCustomDlg::~CInstCustomDlg()
{
    CSingleLock hold(&ViewLinkLock(), true);
    if (CVstWnd* wnd = EditorWindowOf(m_pSynth))
        wnd->DropPendingDialog(this);
    if (m_pView)
        m_pView->DetachDialogComponent();
    m_pView = nullptr;
}

void CInstCustomDlg::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstCustomDlg::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstCustomDlg::TriggerId(CInst*, UINT, int index)
{
    if (index == kOpenInput)
        OpenDialog();
}

void CInstCustomDlg::RedrawAreaLeft(Gdiplus::Region* region, int)
{
    // The view's destructor clears m_pView under this lock, on the dialog's thread, while a
    // chain element may ask from the host's audio or event thread, holding the engine lock.
    CSingleLock hold(&ViewLinkLock(), true);
    if (!m_pView)
        return;
    if (PaintsHere(m_pView))
        hold.Unlock();
    m_pView->RedrawPanelRegion(region);
}

void CInstCustomDlg::DrawViewChain(CViewBase* view, Gdiplus::Graphics* g, int x, int y, int width, int height,
                                   int zoom)
{
    ::DrawViewChain(this, view, g, x, y, width, height, zoom);
}

bool CInstCustomDlg::SendViewMouseEvent(CViewBase* view, int code, POINT pt, float gx, float gy,
                                        Gdiplus::Graphics* g, int zoom)
{
    return ::SendViewMouseEvent(this, view, code, pt, gx, gy, g, zoom);
}

void CInstCustomDlg::OpenDialog()
{
    // The editor window's thread is the user-interface thread; without a window there is
    // no thread on which a modal loop may run.
    CVstWnd* wnd = EditorWindowOf(m_pSynth);
    if (wnd && wnd->HasWindow() && !m_pView)
        wnd->OpenDialog(this);
}

void CInstCustomDlg::RunDialog(CWnd* owner)
{
    CPlayerDlg dialog(this, owner);
    dialog.DoModal();
    // The component may have gone while the dialog ran (it then detached the dialog, under
    // this lock): only one still there ends its count.
    CSingleLock hold(&ViewLinkLock(), true);
    if (CInstCustomDlg* component = dialog.m_pComponent)
        --component->m_openDialogs;
}
