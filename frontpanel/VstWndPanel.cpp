// The editor window in panel mode: the front panel drawn by the panel view's chain, its
// partial redraws, and the mouse sent down the chain.
#include "frontpanel/VstWnd.h"

#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "frontpanel/InstCustomDlg.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstFileDialog.h"
#include "frontpanel/PanelChain.h"
#include "platform/MessageBox.h"

namespace {
constexpr int kGridSizeInput = 1;
constexpr int kDefaultPanelZoom = 10;
}

void CVstWnd::RenderPanel(Gdiplus::Graphics* graphics, int x, int y, int width, int height)
{
    CInst* panel = m_pSynth ? m_pSynth->m_pVstView : nullptr;
    if (panel) {
        CInstInput* gridSize = panel->GetInput(kGridSizeInput);
        const int zoom = gridSize ? gridSize->GetInt(TakePassStamp()) : 0;
        m_zoom = zoom < 1 ? kDefaultPanelZoom : zoom;
    }
    PaintPanelChain(panel, this, graphics, x, y, width, height, m_zoom);
}

void CVstWnd::RedrawPanelRegion(Gdiplus::Region* region)
{
    RedrawViewRegion(this, m_pSynth ? m_pSynth->m_pVstView : nullptr, region);
}

void CVstWnd::RedrawPanelRect(int x, int y, int width, int height)
{
    RedrawViewRect(this, m_pSynth ? m_pSynth->m_pVstView : nullptr, PanelRect{x, y, width, height});
}

void CVstWnd::SendPanelMouseEvent(int code, int x, int y)
{
    SendViewMouse(this, code, x, y, m_pSynth ? m_pSynth->m_pVstView : nullptr);
    Default();
}

void CVstWnd::OnPanelLButtonDown(int x, int y) { SendPanelMouseEvent(kMouseDown, x, y); }

void CVstWnd::OnPanelLButtonUp(int x, int y)
{
    const bool captured = m_pCapture != nullptr;
    SendPanelMouseEvent(captured ? kMouseEnd : kMouseUp, x, y);
    // The end travels down the chain, where a mouse switch turned off since the press keeps
    // it from the holder: the holder still gets it, or the window would keep the mouse.
    if (captured && m_pCapture)
        EndDrags();
}

void CVstWnd::OnPanelMouseMove(int x, int y)
{
    m_bHoverHandled = 0;
    const bool captured = m_pCapture != nullptr;
    SendPanelMouseEvent(captured ? kMouseMove : kMouseHover, x, y);
    if (!captured && !m_bHoverHandled)
        SetCursorById(IDC_CURSOR_ARROW);
}

// ---- Dialogs asked for on other threads ----

namespace {

// Whether the component's dialog is open now (its own, or the caption dialog on it), or has
// been taken to open on the window's thread. Asked with the list's lock held.
bool DialogRuns(CInst* dialog)
{
    if (dialog->m_openDialogs > 0)
        return true;
    auto* customDialog = dynamic_cast<CInstCustomDlg*>(dialog);
    return customDialog && customDialog->m_pView;
}

// Runs the dialog that the caller counted open, with the list's lock held, so that a trigger
// from then on is dropped; the component ends the count when its dialog has ended.
void RunCountedDialog(CInst* dialog, CWnd* owner)
{
    if (auto* fileDialog = dynamic_cast<CInstFileDialog*>(dialog))
        fileDialog->RunDialog(owner);
    else if (auto* customDialog = dynamic_cast<CInstCustomDlg*>(dialog))
        customDialog->RunDialog(owner);
    else
        --dialog->m_openDialogs;
}

}

void CVstWnd::PostDialogOpen(CInst* dialog)
{
    if (!dialog || !HasWindow() || (m_pSynth && m_pSynth->m_bClosing))
        return;
    // The audio thread never waits for a draw pass: the list has a lock of its own. A dialog
    // that is open already is not asked for again; the component checks once more on the
    // window's thread.
    std::lock_guard<std::mutex> lock(m_pendingDialogsMutex);
    if (DialogRuns(dialog))
        return;
    for (int i = 0; i < m_pendingDialogs.GetSize(); ++i)
        if (m_pendingDialogs.GetAt(i) == dialog)
            return;
    m_pendingDialogs.Add(dialog);
    ::PostMessageA(m_hWnd, kOpenDialogMessage, 0, 0);
}

void CVstWnd::DropPendingDialog(CInst* dialog)
{
    std::lock_guard<std::mutex> lock(m_pendingDialogsMutex);
    for (int i = m_pendingDialogs.GetSize() - 1; i >= 0; --i)
        if (m_pendingDialogs.GetAt(i) == dialog)
            m_pendingDialogs.RemoveAt(i);
}

void CVstWnd::DropPendingDialogs()
{
    std::lock_guard<std::mutex> lock(m_pendingDialogsMutex);
    m_pendingDialogs.RemoveAll();
}

void CVstWnd::RunPendingDialog()
{
    if (m_pSynth && m_pSynth->m_bClosing) {
        DropPendingDialogs();
        return;
    }
    CInst* dialog = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pendingDialogsMutex);
        // A dialog deleted after it was posted has left the list.
        if (m_pendingDialogs.IsEmpty())
            return;
        dialog = m_pendingDialogs.GetAt(0);
        m_pendingDialogs.RemoveAt(0);
        // Its dialog opened meanwhile (asked for on this thread): this open is dropped.
        if (DialogRuns(dialog))
            return;
        // Open from here on: a trigger while the dialog is made is dropped as one while it runs.
        ++dialog->m_openDialogs;
    }
    // Nothing touches the window after the dialog: the editor may have gone meanwhile.
    RunCountedDialog(dialog, this);
}

void CVstWnd::OpenDialog(CInst* dialog)
{
    // Nobody waits for a person with the engine or the GUI lock held (a host parameter set on
    // this thread holds the engine lock): the dialog then runs from the window's messages,
    // once this thread holds neither.
    if (!IsViewThread(this) || AfxMustNotWait()) {
        PostDialogOpen(dialog);
        return;
    }
    {
        // A person sees one dialog of the component at a time.
        std::lock_guard<std::mutex> lock(m_pendingDialogsMutex);
        if (DialogRuns(dialog))
            return;
        ++dialog->m_openDialogs;
    }
    RunCountedDialog(dialog, this);
}
