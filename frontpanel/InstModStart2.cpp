/*
 * Links a module's box to the chain of panel elements around it. Painting and mouse events go
 * straight down output 0, while the size of the box is asked from input 0. A redraw request
 * travels back: its region becomes panel pixels, is shifted by the place of the box and clipped to
 * the window, and is then either queued as an invalid rectangle or painted through an off-screen
 * bitmap by the same output 0.
 */
#include "frontpanel/InstModStart2.h"

#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "frontpanel/PanelChain.h"
#include "frontpanel/VstWnd.h"
#include "platform/Dc.h"

namespace {
constexpr int kCaptionOutput = 1;
constexpr int kModuleOutput = 2;
}

CInstModStart2::CInstModStart2(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_module(parent)
{
}

void CInstModStart2::GetArea(float* x, float* y, float* w, float* h)
{
    // With no input 0, x and y stay as the caller set them; the width and height still get their
    // minimum below.
    if (CInstInput* in = GetInput(0))
        in->GetAreaLeft(x, y, w, h, TakePassStamp());
    GivePanelABox(w, h);
}

bool CInstModStart2::SendMouseEvent(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                    int zoom)
{
    CInstOutput* out = GetOutput(0);
    return out ? out->MouseEventRight(view, code, pt, gx, gy, g, zoom) : false;
}

void CInstModStart2::DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->DrawCustomRight(x, y, view, g, scale);
}

void CInstModStart2::RedrawAreaLeft(Gdiplus::Region* region, int)
{
    // The editor window is cleared under this lock when it goes; the redraw is queued under
    // it where it may not paint at once, and painted without it on the window's thread.
    CSingleLock hold(&ViewLinkLock(), true);
    CVstWnd* wnd = EditorWindowOf(m_pSynth);
    // Only the schematic view shows a module's box, and only the level that holds it.
    if (!wnd || !wnd->HasWindow() || m_pSynth->m_pVstView || !m_module || m_module->isRoot ||
        !m_module->m_pParent || m_module->m_pParent != m_pSynth->m_pViewModule)
        return;
    const int zoom = wnd->m_zoom;
    PanelRect rect;
    if (!PanelRedrawRect(region, zoom, &rect))
        return;
    // The corner of the box in window pixels: a module at grid x 10 under zoom 8 starts at pixel
    // 80, so a region at panel pixel 16 lands at 96.
    const int mx = zoom * m_module->m_x;
    const int my = zoom * m_module->m_y;
    // The part of the box that can show on the window, in panel pixels.
    RECT client;
    wnd->GetClientRect(&client);
    PanelRect shown = ClipToClient(PanelRect{mx + rect.x, my + rect.y, rect.width, rect.height},
                                   client.right - client.left, client.bottom - client.top);
    if (shown.width < 1 || shown.height < 1)
        return;
    if (!PaintsHere(wnd)) {
        // The right and bottom edges of a RECT are exclusive, so the extra 1 takes in one more
        // column and row: x 96 with width 20 gives the edge 117, and pixels 96 to 116 are
        // repainted.
        const RECT dirty = {shown.x, shown.y, shown.x + shown.width + 1, shown.y + shown.height + 1};
        ::InvalidateRect(wnd->m_hWnd, &dirty, FALSE);
        return;
    }
    hold.Unlock();
    // Back to panel pixels after the clip. If the box starts at -30 and the shown part at 0, px is
    // 30, and the chain is drawn from its 30th pixel on.
    const int px = shown.x - mx;
    const int py = shown.y - my;

    CClientDC dc(wnd);
    if (!dc.GetSafeHdc())
        return;
    CGuiLock lock;
    Gdiplus::Graphics target(dc.GetSafeHdc());
    // Drawn off screen and copied in one step, so the window does not show the bare background in
    // between. The order below matters: the grey covers the bitmap, the grid goes over it and the
    // panel on top.
    Gdiplus::Bitmap bitmap(shown.width, shown.height, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.ResetTransform();
    SetViewQuality(&graphics);
    Gdiplus::SolidBrush grey{Gdiplus::Color(CVstWnd::kBackgroundColor)};
    graphics.FillRectangle(&grey, -5, -5, shown.width + 10, shown.height + 10);
    wnd->DrawGridOffset(&graphics, px, py, shown.width, shown.height);
    if (CInstOutput* out = GetOutput(0))
        out->RedrawAreaRight(wnd, &graphics, px, py, shown.width, shown.height, zoom);
    CopyPanelBitmap(&target, &bitmap, shown.x, shown.y, shown.width, shown.height);
}

CString CInstModStart2::GetString(int index)
{
    return index == kCaptionOutput && m_module ? m_module->m_caption : CString();
}

void* CInstModStart2::GetObjectLeft(DWORD, int index) { return index == kModuleOutput ? m_module : nullptr; }

void CInstModStart2::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstModStart2::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
