/*
 * Turns window messages into panel painting, mouse events for the component's chain and edit
 * changes for the controls. A message enters at WindowProc, which opens an editor walk around it,
 * and the message map then casts the window and calls the handler. The handlers share the two
 * component links, read through GetComponent, and m_pCapture, which decides whether a move or
 * release belongs to a drag. Draw sets the zoom that RenderPanel uses and the ready flag that
 * OnChangeEdit waits for.
 */
#include "frontpanel/RBCustomView.h"

#include <windowsx.h>
#include "engine/Drawing.h"
#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "frontpanel/InstCustomDlg.h"
#include "frontpanel/PanelChain.h"
#include "frontpanel/PlayerDlg.h"
#include "frontpanel/VstWnd.h"

namespace {

// GridS of each component kind.
constexpr int kPanelViewGridInput = 1;

CRBCustomView* Self(CWnd* w) { return static_cast<CRBCustomView*>(w); }
// For WM_ERASEBKGND this keeps Windows from erasing before Draw fills the view; for WM_SETCURSOR
// it keeps default processing from replacing the cursor set during mouse moves.
LRESULT AnswerTrue(CWnd*, WPARAM, LPARAM) { return TRUE; }
LRESULT DefaultProcessing(CWnd* w, WPARAM, LPARAM) { return w->Default(); }

using MouseHandler = void (CRBCustomView::*)(int, int);
// The coordinates are read as signed: a drag that leaves the view on the left gives an x such as
// -3, not 65533.
template <MouseHandler handler>
LRESULT Mouse(CWnd* w, WPARAM, LPARAM lParam)
{
    (Self(w)->*handler)(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return 0;
}

const MessageMapEntry kCustomViewEntries[] = {
    OnMessage(WM_PAINT, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        Self(w)->OnPaint();
        return 0;
    }),
    OnMessage(WM_LBUTTONDOWN, &Mouse<&CRBCustomView::OnLButtonDown>),
    OnMessage(WM_LBUTTONUP, &Mouse<&CRBCustomView::OnLButtonUp>),
    OnMessage(WM_MOUSEMOVE, &Mouse<&CRBCustomView::OnMouseMove>),
    OnMessage(WM_LBUTTONDBLCLK, &Mouse<&CRBCustomView::OnLButtonDblClk>),
    OnMessage(WM_SETCURSOR, &AnswerTrue),
    OnMessage(WM_ERASEBKGND, &AnswerTrue),
    OnMessage(WM_KEYDOWN, &DefaultProcessing),
    OnMessage(WM_KEYUP, &DefaultProcessing),
    OnNotify(EN_CHANGE, CVstWnd::kFirstControlId, CVstWnd::kLastControlId, [](CWnd* w, WPARAM wParam, LPARAM) -> LRESULT {
        Self(w)->OnChangeEdit(LOWORD(wParam));
        return 0;
    }),
    // A mouse component holding the mouse gets its end when the view loses the mouse or goes.
    OnMessage(WM_CAPTURECHANGED, [](CWnd* w, WPARAM, LPARAM lParam) -> LRESULT {
        // lParam is the window gaining the mouse; if that is this view, the drag goes on.
        if (reinterpret_cast<HWND>(lParam) != w->m_hWnd)
            EndViewCapture(Self(w));
        return 0;
    }),
    OnMessage(WM_DESTROY, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        EndViewCapture(Self(w));
        Self(w)->OnDestroy();
        return 0;
    }),
    // A partial redraw asked for on another thread.
    OnMessage(kRedrawPanelRectMessage, &RedrawPostedPanelRect<CRBCustomView>),
    OnMessage(WM_TIMER, &RedrawPanelOnTimer<CRBCustomView>),
    EndOfMessageMap(),
};

}

const MessageMap CRBCustomView::s_messageMap = {&CViewBase::s_messageMap, kCustomViewEntries};
// The name must match CPlayerDlg::kViewClassName, or the dialog's lookup finds no class and it
// opens without a view.
const CRuntimeClass CRBCustomView::classCRBCustomView("CRBCustomView", &CreateObjectOf<CRBCustomView>);

CRBCustomView::CRBCustomView() { m_zoom = kDefaultZoom; }

LRESULT CRBCustomView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CInst* component = GetComponent();
    CEditorWalk walk(component ? component->m_pSynth : nullptr);
    return CViewBase::WindowProc(message, wParam, lParam);
}

CRBCustomView::~CRBCustomView()
{
    // The GUI lock is taken before the link lock, as in CVstWnd's destructor; the opposite order
    // on another thread could deadlock.
    CGuiLock lock;
    CSingleLock hold(&ViewLinkLock(), true);
    // A component already linked to another view keeps that link.
    if (m_pDialogInst && m_pDialogInst->m_pView == this)
        m_pDialogInst->m_pView = nullptr;
    m_pDialogInst = nullptr;
    m_pPanelInst = nullptr;
}

const MessageMap* CRBCustomView::GetMessageMap() const { return &s_messageMap; }

void CRBCustomView::CustomViewHook(DWORD) {}

CInst* CRBCustomView::GetComponent() const
{
    return m_pPanelInst ? m_pPanelInst : static_cast<CInst*>(m_pDialogInst);
}

void CRBCustomView::DetachDialogComponent()
{
    CSingleLock hold(&ViewLinkLock(), true);
    m_pDialogInst = nullptr;
    if (m_pPlayerDlg)
        m_pPlayerDlg->DetachComponent();
}

void CRBCustomView::Draw(Gdiplus::Graphics* graphics, int width, int height)
{
    if (!graphics)
        return;
    CGuiLock lock;
    // No lower bound here: a GridS of 0 collapses the panel to its origin.
    if (m_pPanelInst || m_pDialogInst) {
        // The panel view goes first here as in GetComponent, so the input index fits the component
        // it is used on.
        const int gridInput = m_pPanelInst ? kPanelViewGridInput : CInstCustomDlg::kGridSizeInput;
        CInstInput* grid = GetComponent()->GetInput(gridInput);
        m_zoom = grid ? grid->GetInt(TakePassStamp()) : 0;
    } else {
        m_zoom = kDefaultZoom;
    }
    Gdiplus::SolidBrush black{Gdiplus::Color(CVstWnd::kPanelColor)};
    // The fill overshoots each side by 5 pixels: a width of 400 is covered from -5 to 405.
    graphics->FillRectangle(&black, -5, -5, width + 10, height + 10);
    if (GetComponent()) {
        m_bReady = 1;
        graphics->ResetTransform();
        RenderPanel(graphics, 0, 0, width, height);
    }
    // Drawn last, so the banner lies over the panel.
    DrawTextBox(graphics, Gdiplus::Color(CVstWnd::kBannerBoxColor), Gdiplus::Color(CVstWnd::kBannerTextColor),
                CVstWnd::kBanner, 0, 0, CVstWnd::kBannerFontSize);
}

void CRBCustomView::RenderPanel(Gdiplus::Graphics* graphics, int x, int y, int width, int height)
{
    PaintPanelChain(GetComponent(), this, graphics, x, y, width, height, m_zoom);
}

void CRBCustomView::RedrawPanelRegion(Gdiplus::Region* region) { RedrawViewRegion(this, GetComponent(), region); }

void CRBCustomView::RedrawPanelRect(int x, int y, int width, int height)
{
    RedrawViewRect(this, GetComponent(), PanelRect{x, y, width, height});
}

void CRBCustomView::OnPaint() { PaintUncached(); }

void CRBCustomView::SendMouseEvent(int code, int x, int y, CInst* first, CInst* second)
{
    SendViewMouse(this, code, x, y, first, second);
    Default();
}

void CRBCustomView::OnLButtonDown(int x, int y) { SendMouseEvent(kMouseDown, x, y, GetComponent(), nullptr); }

void CRBCustomView::OnLButtonUp(int x, int y)
{
    // Read before the event goes out, because sending it can clear m_pCapture.
    const bool captured = m_pCapture != nullptr;
    SendMouseEvent(captured ? kMouseEnd : kMouseUp, x, y, m_pPanelInst, m_pDialogInst);
    // A mouse switch turned off since the press may have kept the end from the holder; the
    // view must not keep the mouse either way.
    if (captured && m_pCapture) {
        EndViewCapture(this);
        // The capture is released only if this window has it, so another window's is left alone.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
}

// Windows sends a double-click in place of the second press, so it counts as one.
void CRBCustomView::OnLButtonDblClk(int x, int y) { SendMouseEvent(kMouseDown, x, y, m_pPanelInst, m_pDialogInst); }

void CRBCustomView::OnMouseMove(int x, int y)
{
    // Cleared before each move; if it is still 0 after a hover, the arrow cursor is set.
    m_bHoverHandled = 0;
    const bool captured = m_pCapture != nullptr;
    SendMouseEvent(captured ? kMouseMove : kMouseHover, x, y, GetComponent(), nullptr);
    if (!captured && !m_bHoverHandled)
        CVstWnd::SetCursorById(IDC_CURSOR_ARROW);
}

void CRBCustomView::OnChangeEdit(int controlId)
{
    CInst* component = GetComponent();
    if (!component || !component->m_pSynth || !m_bReady)
        return;
    // An id that matches no control is ignored.
    if (CInst* control = component->m_pSynth->FindControl(controlId))
        control->OnCtrlChange(this);
}
