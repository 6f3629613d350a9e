/*
 * Carries drawing and mouse events from a head component across the links of its output 0, and
 * paints panels through an off-screen bitmap. A partial redraw starts in RedrawViewRegion, which
 * turns a region in grid units into pixels, cuts it to the client area and then either paints at
 * once or merges the rectangle into the view's m_postedRedraw. The view's thread later takes that
 * rectangle and draws it through a callback, with a timer spacing out further requests. Mouse
 * events take the same links without the bitmap, while the capture holder kept in the view gets
 * its end event directly.
 */
#include "frontpanel/PanelChain.h"

#include <algorithm>
#include <memory>
#include "engine/GuiLock.h"
#include "engine/Inst.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Truncate.h"
#include "engine/ViewBase.h"
#include "engine/codegen/EngineMutex.h"
#include "frontpanel/RedrawRegion.h"
#include "platform/Dc.h"

namespace {
constexpr int kChainOutput = 0;
constexpr Gdiplus::ARGB kPanelBackground = 0xFF000000;
// The redraw margins around the asked-for region, in pixels.
constexpr double kMarginBefore = 2.0;
constexpr double kMarginAfter = 5.0;
constexpr Gdiplus::REAL kBoundsOversampling = 16.0f;

CInstOutput* ChainOutput(CInst* head) { return head ? head->GetOutput(kChainOutput) : nullptr; }
}

void DrawViewChain(CInst* head, CViewBase* view, Gdiplus::Graphics* g, int x, int y, int width, int height,
                   int zoom)
{
    if (!g)
        return;
    // The reset comes before the output check, so the caller's transform is gone even when nothing
    // is drawn.
    g->ResetTransform();
    CInstOutput* out = ChainOutput(head);
    if (!out)
        return;
    for (int i = 0; i < out->GetLinkCount(); ++i) {
        // A scale or offset that one element leaves on the graphics would otherwise displace the
        // next element's drawing.
        g->ResetTransform();
        out->GetLink(i)->RedrawAreaRight(view, g, x, y, width, height, zoom);
    }
}

bool SendViewMouseEvent(CInst* head, CViewBase* view, int code, POINT pt, float gx, float gy,
                        Gdiplus::Graphics* g, int zoom)
{
    CInstOutput* out = ChainOutput(head);
    if (!out)
        return false;
    // The link count is read again on each turn, so the loop's bound follows a list that a handler
    // changes.
    for (int i = 0; i < out->GetLinkCount(); ++i) {
        if (g)
            g->ResetTransform();
        out->GetLink(i)->MouseEventRight(view, code, pt, gx, gy, g, zoom);
    }
    return false;
}

void SendViewMouse(CViewBase* view, int code, int x, int y, CInst* first, CInst* second)
{
    CClientDC dc(view);
    if (!dc.GetSafeHdc() || view->m_zoom < 1)
        return;
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    // Half a pixel is added to aim at the pixel's centre: at zoom 4, pixel 10 gives 10.5 / 4 =
    // 2.625 grid units.
    const float gx = (float(x) + 0.5f) / float(view->m_zoom);
    const float gy = (float(y) + 0.5f) / float(view->m_zoom);
    for (CInst* head : {first, second})
        if (head)
            SendViewMouseEvent(head, view, code, POINT{x, y}, gx, gy, &graphics, view->m_zoom);
}

void EndViewCapture(CViewBase* view)
{
    // The holder is kept in a local because its end event may clear or replace m_pCapture.
    CInst* holder = view->m_pCapture;
    if (!holder)
        return;
    POINT pt = {0, 0};
    if (view->HasWindow() && ::GetCursorPos(&pt))
        ::ScreenToClient(view->m_hWnd, &pt);
    // A zoom below 1 is raised to 1 for the division instead of ending the call as in
    // SendViewMouse, because the holder must get its end event regardless. For the same reason the
    // event goes out with null graphics when there is no device context. The handler itself is
    // given the view's zoom unchanged.
    const float zoom = float(std::max(view->m_zoom, 1));
    CClientDC dc(view);
    std::unique_ptr<Gdiplus::Graphics> graphics;
    if (dc.GetSafeHdc()) {
        graphics.reset(new Gdiplus::Graphics(dc.GetSafeHdc()));
        SetViewQuality(graphics.get());
    }
    holder->MouseEventRight(view, kMouseEnd, pt, (float(pt.x) + 0.5f) / zoom, (float(pt.y) + 0.5f) / zoom,
                            graphics.get(), view->m_zoom, 0);
    // Only a holder that is still in place is forgotten; one that let go, or was replaced during
    // the event, is left alone.
    if (view->m_pCapture == holder) {
        holder->ForgetView(view);
        view->m_pCapture = nullptr;
    }
}

void PaintPanelChain(CInst* head, CViewBase* view, Gdiplus::Graphics* target, int x, int y, int width, int height,
                     int zoom)
{
    if (!target || width < 1 || height < 1)
        return;
    // Held until the copy is done, because bitmap records that elements use while drawing are
    // replaced under this same lock.
    CGuiLock lock;
    Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    SetViewQuality(&graphics);
    Gdiplus::SolidBrush black{Gdiplus::Color(kPanelBackground)};
    // A new ARGB bitmap is transparent, so without the fill the old screen content would show
    // through wherever no element draws.
    graphics.FillRectangle(&black, 0, 0, width, height);
    if (head) {
        graphics.ResetTransform();
        // The graphics carries no offset for x and y, so the elements have to subtract them to
        // land in the bitmap.
        DrawViewChain(head, view, &graphics, x, y, width, height, zoom);
    }
    CopyPanelBitmap(target, &bitmap, x, y, width, height);
}

void CopyPanelBitmap(Gdiplus::Graphics* target, Gdiplus::Bitmap* bitmap, int x, int y, int width, int height)
{
    if (!target || !bitmap)
        return;
    // With x = 10 and width = 20 the clip covers columns 11 to 30 and the bitmap 10 to 29, so
    // columns 11 to 29 are copied. The clip stays on the target after the call.
    const Gdiplus::Point corners[] = {
        {x + 1, y + 1}, {x + width + 1, y + 1}, {x + width + 1, y + height + 1}, {x + 1, y + height + 1}};
    Gdiplus::GraphicsPath path;
    path.AddPolygon(corners, 4);
    Gdiplus::Region clip(&path);
    target->SetClip(&clip, Gdiplus::CombineModeReplace);
    target->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    target->DrawImage(bitmap, x, y, 0, 0, width, height, Gdiplus::UnitPixel);
}

bool PanelRedrawRect(Gdiplus::Region* region, int zoom, PanelRect* rect)
{
    if (!region || !rect)
        return false;
    Gdiplus::RectF bounds;
    double scale = double(zoom);
    if (!RegionBounds(region, &bounds)) {
        // Data of another kind (an infinite region): GDI+'s own bounds, read from the region
        // scaled to sixteenths of a pixel, since a GDI+ that reads a region's bounds in whole
        // units would lose the fractions of a grid unit.
        std::unique_ptr<Gdiplus::Region> scaled(region->Clone());
        if (!scaled)
            return false;
        // The clone is scaled so that the caller's region stays as it was. At zoom 4 a length of
        // 1.25 grid units becomes 1.25 * 64 = 80, which survives rounding to whole units, and the
        // scale of 1/16 below turns it into 5 pixels.
        const Gdiplus::REAL z = Gdiplus::REAL(zoom) * kBoundsOversampling;
        Gdiplus::Matrix toSubpixels(z, 0.0f, 0.0f, z, 0.0f, 0.0f);
        scaled->Transform(&toSubpixels);
        // Any graphics with the identity transform will do.
        Gdiplus::Bitmap scratch(1, 1, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&scratch);
        if (scaled->GetBounds(&bounds, &graphics) != Gdiplus::Ok)
            return false;
        scale = 1.0 / kBoundsOversampling;
    }
    // The width margin also makes up for the earlier start: bounds from 10 to 15 at zoom 2 give x
    // = 20 - 2 = 18 and width = 10 + 5 = 15, so the rectangle ends at 33, 3 pixels past 30.
    rect->x = TruncToInt(double(bounds.X) * scale - kMarginBefore);
    rect->y = TruncToInt(double(bounds.Y) * scale - kMarginBefore);
    rect->width = TruncToInt(double(bounds.Width) * scale + kMarginAfter);
    rect->height = TruncToInt(double(bounds.Height) * scale + kMarginAfter);
    return true;
}

PanelRect ClipToClient(const PanelRect& rect, int clientWidth, int clientHeight)
{
    // An element that announces a huge (or infinite) region gets a bitmap no larger than
    // what can show.
    const long long left = std::max<long long>(rect.x, -1);
    const long long top = std::max<long long>(rect.y, -1);
    // The 0LL makes the sum 64-bit, so a huge x + width cannot overflow int. For x = -50 and width
    // = 1000 in a client area 100 wide, left is -1, right is 101 and the width comes out as 102.
    const long long right = std::min<long long>(0LL + rect.x + rect.width, clientWidth + 1LL);
    const long long bottom = std::min<long long>(0LL + rect.y + rect.height, clientHeight + 1LL);
    if (right <= left || bottom <= top)
        return PanelRect{};
    return PanelRect{int(left), int(top), int(right - left), int(bottom - top)};
}

void RedrawViewRegion(CViewBase* view, CInst* head, Gdiplus::Region* region)
{
    PanelRect rect;
    if (!view || !view->HasWindow() || !PanelRedrawRect(region, view->m_zoom, &rect))
        return;
    RECT client;
    view->GetClientRect(&client);
    rect = ClipToClient(rect, client.right - client.left, client.bottom - client.top);
    if (rect.width < 1 || rect.height < 1)
        return;
    // An input event on the host's audio or event thread, or one that holds the engine
    // lock, never draws there.
    if (!PaintsHere(view)) {
        PostPanelRedraw(view, rect);
        return;
    }
    RedrawViewRect(view, head, rect);
}

void RedrawViewRect(CViewBase* view, CInst* head, const PanelRect& rect)
{
    CClientDC dc(view);
    if (!dc.GetSafeHdc())
        return;
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    SetViewQuality(&graphics);
    PaintPanelChain(head, view, &graphics, rect.x, rect.y, rect.width, rect.height, view->m_zoom);
}

bool PostPanelRedraw(CViewBase* view, const PanelRect& rect)
{
    if (!view || !view->HasWindow())
        return false;
    const RECT asked = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    // On the first request the stored rectangle holds nothing that still counts, so it is
    // overwritten; later ones widen it. Left and right edges of 10 and 20 merged with 15 and 40
    // give 10 and 40.
    return view->m_postedRedraw.Ask(view->m_hWnd, kRedrawPanelRectMessage, [&](RECT& waiting, bool first) {
        if (first) {
            waiting = asked;
            return;
        }
        // One rectangle round all that was asked for: drawing a little more costs less than
        // keeping a list, which the asking thread would have to allocate.
        waiting.left = std::min(waiting.left, asked.left);
        waiting.top = std::min(waiting.top, asked.top);
        waiting.right = std::max(waiting.right, asked.right);
        waiting.bottom = std::max(waiting.bottom, asked.bottom);
    });
}

void RedrawPostedPanelRect(CViewBase* view, void (*redraw)(CViewBase* view, const PanelRect& rect))
{
    if (!view || !view->HasWindow())
        return;
    ::KillTimer(view->m_hWnd, kRedrawPanelTimer);
    RECT waiting;
    // Requests made between TakeAndHold and Resume are gathered, and Resume tells whether there
    // were any; the timer then leads back here. The timer is killed on entry because a Windows
    // timer keeps firing until it is stopped.
    if (view->m_postedRedraw.TakeAndHold(&waiting))
        redraw(view, PanelRect{int(waiting.left), int(waiting.top), int(waiting.right - waiting.left),
                               int(waiting.bottom - waiting.top)});
    // The redraw may have ended the window (a host that closes the editor meanwhile).
    if (view->HasWindow() && view->m_postedRedraw.Resume())
        ::SetTimer(view->m_hWnd, kRedrawPanelTimer, kRedrawPanelPauseMs, nullptr);
}

bool TakePostedPanelRedraw(CViewBase* view, PanelRect* rect)
{
    // A null rect is refused before Take runs, so the waiting rectangle is not lost. When nothing
    // waits, the caller's rectangle is left untouched.
    RECT waiting;
    if (!view || !rect || !view->m_postedRedraw.Take(&waiting))
        return false;
    *rect = PanelRect{int(waiting.left), int(waiting.top), int(waiting.right - waiting.left),
                      int(waiting.bottom - waiting.top)};
    return true;
}

bool IsViewThread(const CViewBase* view)
{
    // Windows names the thread that created the window, which is the one that receives its
    // messages.
    return view && view->HasWindow() && ::GetWindowThreadProcessId(view->m_hWnd, nullptr) == ::GetCurrentThreadId();
}

bool PaintsHere(const CViewBase* view)
{
    // Only a lock held by the calling thread counts; another thread holding it does not stop the
    // paint.
    return IsViewThread(view) && !EngineMutex.IsHeldByCallingThread();
}

void GivePanelABox(float* w, float* h)
{
    constexpr float kMinAreaSide = 0.1f;
    constexpr float kFallbackAreaSide = 4.0f;
    // Negative sides are replaced too: -3 becomes 4, while exactly 0.1f stays.
    if (w && *w < kMinAreaSide)
        *w = kFallbackAreaSide;
    if (h && *h < kMinAreaSide)
        *h = kFallbackAreaSide;
}
