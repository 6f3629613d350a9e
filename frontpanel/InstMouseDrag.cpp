/*
 * Keeps a drag in two places: the flag and view pointer here, and the capture field of the view. A
 * button-down sets both, and the release or the destructor clears both. ForgetView clears just
 * this side, as the view itself is going. Moves are passed on only while the two agree.
 */
#include "frontpanel/InstMouseDrag.h"

#include "engine/ViewBase.h"
#include "frontpanel/MouseRelay.h"
#include "frontpanel/PanelChain.h"

CInstMouseDrag::CInstMouseDrag(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstMouseDrag::~CInstMouseDrag()
{
    GiveBackMouse();
}

void CInstMouseDrag::GiveBackMouse()
{
    // The fields are cleared before ReleaseCapture, which sends the window a message at once; a
    // handler then finds no drag in progress.
    CViewBase* view = m_pCaptureView;
    m_pCaptureView = nullptr;
    m_bDragging = 0;
    if (!view || view->m_pCapture != this)
        return;
    view->m_pCapture = nullptr;
    // Only the thread that took the capture can release it; there GetCapture names the view.
    if (view->HasWindow() && ::GetCapture() == view->m_hWnd)
        ::ReleaseCapture();
}

void CInstMouseDrag::ForgetView(CViewBase* view)
{
    if (m_pCaptureView == view) {
        m_pCaptureView = nullptr;
        m_bDragging = 0;
    }
}

bool CInstMouseDrag::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                     int zoom, int)
{
    // A move or release from another view, or after the capture field was given to another
    // component, does not count as part of this drag.
    const bool holding = m_bDragging && view && view->m_pCapture == this;
    switch (code) {
    case kMouseDown:
        if (m_bDragging || !view || view->m_pCapture)
            return false;
        if (view->HasWindow())
            ::SetCapture(view->m_hWnd);
        view->m_pCapture = this;
        m_pCaptureView = view;
        m_bDragging = 1;
        ShowHandCursor();
        ClaimClick(view);
        return true;
    case kMouseMove:
        if (!holding)
            return false;
        PassMouseEvent(*this, view, kMouseMove, pt, gx, gy, g, zoom);
        return true;
    case kMouseEnd:
        if (!holding)
            return false;
        GiveBackMouse();
        ShowArrowCursor();
        return true;
    case kMouseHover:
        ClaimHover(view);
        return true;
    default:
        return false;
    }
}

void CInstMouseDrag::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMouseDrag::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
