// The editor window in panel mode: the front panel drawn by the panel view's chain, its
// partial redraws, and the mouse sent down the chain.
#include "frontpanel/VstWnd.h"

#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "frontpanel/GuiLock.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/PanelChain.h"
#include "platform/Dc.h"

namespace {
constexpr int kGridSizeInput = 1;
constexpr int kDefaultPanelZoom = 10;

// Mouse event codes of the chain.
constexpr int kMouseDown = 0;
constexpr int kMouseUp = 1;
constexpr int kMouseEnd = 2;
constexpr int kMouseHover = 3;
constexpr int kMouseMove = 4;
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
    PanelRect rect;
    if (!HasWindow() || !PanelRedrawRect(region, m_zoom, &rect))
        return;
    RECT client;
    GetClientRect(&client);
    rect = ClipToClient(rect, client.right - client.left, client.bottom - client.top);
    if (rect.width < 1 || rect.height < 1)
        return;
    // An input event on the host's audio or event thread never draws there.
    if (!IsViewThread(this)) {
        PostPanelRedraw(this, rect);
        return;
    }
    RedrawPanelRect(rect.x, rect.y, rect.width, rect.height);
}

void CVstWnd::RedrawPanelRect(int x, int y, int width, int height)
{
    CClientDC dc(this);
    if (!dc.GetSafeHdc())
        return;
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    SetViewQuality(&graphics);
    PaintPanelChain(m_pSynth ? m_pSynth->m_pVstView : nullptr, this, &graphics, x, y, width, height, m_zoom);
}

void CVstWnd::SendPanelMouseEvent(int code, int x, int y)
{
    auto* panel = m_pSynth ? dynamic_cast<CInstCustomView*>(m_pSynth->m_pVstView) : nullptr;
    CClientDC dc(this);
    // Without a zoom there is no grid position to give.
    if (panel && dc.GetSafeHdc() && m_zoom >= 1) {
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        const float gx = (float(x) + 0.5f) / float(m_zoom);
        const float gy = (float(y) + 0.5f) / float(m_zoom);
        panel->SendViewMouseEvent(this, code, POINT{x, y}, gx, gy, &graphics, m_zoom);
    }
    Default();
}

void CVstWnd::OnPanelLButtonDown(int x, int y) { SendPanelMouseEvent(kMouseDown, x, y); }

void CVstWnd::OnPanelLButtonUp(int x, int y) { SendPanelMouseEvent(m_pCapture ? kMouseEnd : kMouseUp, x, y); }

void CVstWnd::OnPanelMouseMove(int x, int y)
{
    m_bHoverHandled = 0;
    const bool captured = m_pCapture != nullptr;
    SendPanelMouseEvent(captured ? kMouseMove : kMouseHover, x, y);
    if (!captured && !m_bHoverHandled)
        SetCursorById(IDC_CURSOR_ARROW);
}
