// What the heads of front-panel chains share: handing a view's drawing pass and mouse
// events to every link of the head's output 0, painting a chain through one off-screen
// bitmap, and turning a redraw region into the pixel rectangle a partial redraw paints.
// The editor window and the custom view window both show panels this way.
#pragma once
#include <windows.h>
#include "platform/GdiPlus.h"

class CInst;
class CViewBase;
class CWnd;

// The codes of a mouse event.
enum MouseEventCode { kMouseDown = 0, kMouseUp = 1, kMouseEnd = 2, kMouseHover = 3, kMouseMove = 4 };

// Resets the world transform, then for each link of the head's output 0, in list order,
// resets it again and passes RedrawAreaRight(view, g, x, y, width, height, zoom) across
// the link.
void DrawViewChain(CInst* head, CViewBase* view, Gdiplus::Graphics* g, int x, int y, int width, int height,
                   int zoom);
// For each link of the head's output 0: resets the world transform and passes the mouse
// event across the link. Answers false.
bool SendViewMouseEvent(CInst* head, CViewBase* view, int code, POINT pt, float gx, float gy,
                        Gdiplus::Graphics* g, int zoom);

// A view's mouse message at pixel (x, y) as a mouse event down each head's chain, in the
// order given, with a Graphics on the view's client area and the grid position
// ((x + 0.5) / zoom, (y + 0.5) / zoom). Nothing goes without a live window or with a zoom
// of 0 or below, which has no grid position.
void SendViewMouse(CViewBase* view, int code, int x, int y, CInst* first, CInst* second = nullptr);
// Ends the hold of the mouse component in the view's capture field as the button-up does:
// it gets the end event at the pointer, and one that does not let go is forgotten. For a
// view that loses the mouse or goes, and for an end event that the chain kept from it.
void EndViewCapture(CViewBase* view);

// Draws the head's chain (or nothing, without a head) into a new width x height bitmap
// on black whose corner stands for panel pixel (x, y), and copies it onto the target at
// (x, y), clipped so that its first row and column stay out. Holds the GUI lock.
void PaintPanelChain(CInst* head, CViewBase* view, Gdiplus::Graphics* target, int x, int y, int width, int height,
                     int zoom);

// A module panel's area as its area input gave it: a side below 0.1 grid units becomes 4, so
// that a panel without a size of its own still gets a box to draw and hit. Null sides are
// left out.
void GivePanelABox(float* w, float* h);

// A rectangle of panel pixels.
struct PanelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Copies a width x height bitmap onto the target at (x, y) through a clip that replaces
// the target's and leaves out the bitmap's first row and column, without smoothing.
void CopyPanelBitmap(Gdiplus::Graphics* target, Gdiplus::Bitmap* bitmap, int x, int y, int width, int height);

// The pixel rectangle of a partial redraw: the region's bounds (RegionBounds, so an area
// with a zero side counts) times the zoom, with a 2-pixel margin before and 3 after, each
// value truncated. False without a region.
bool PanelRedrawRect(Gdiplus::Region* region, int zoom, PanelRect* rect);
// The part of the rectangle that can show in a width x height client area, with the one
// pixel that the copy's clip leaves out before it; an empty rectangle when none can.
PanelRect ClipToClient(const PanelRect& rect, int clientWidth, int clientHeight);

// A partial redraw of a view that shows the head's chain: the part of the panel under the
// region (grid units), at the view's zoom, cut to the client area, drawn at once on the
// view's client area where PaintsHere; elsewhere it waits for the view's thread instead
// (PostPanelRedraw), which then calls RedrawViewRect. Nothing without a live window.
void RedrawViewRegion(CViewBase* view, CInst* head, Gdiplus::Region* region);
void RedrawViewRect(CViewBase* view, CInst* head, const PanelRect& rect);

// Partial redraws asked for off the view's thread wait in the view, merged into one
// rectangle that holds them all, and this message, posted to the view unless one is already
// on its way, has the view's thread draw it: a thread that asks without pause (an element
// fed from the audio path) fills no queue. False when the view has no window or the post
// failed.
constexpr UINT kRedrawPanelRectMessage = WM_APP + 0x101;
bool PostPanelRedraw(CViewBase* view, const PanelRect& rect);
// On the view's thread: the rectangle that waits, which then waits no more; false when none
// does.
bool TakePostedPanelRedraw(CViewBase* view, PanelRect* rect);
// Redraws asked for while the view's thread draws the last ones are drawn after a pause, on
// this timer: a storm of requests, which would otherwise have a message waiting each time a
// redraw ends, leaves the view's thread free for its other messages (a person's input, a
// host's own) between its redraws.
constexpr UINT_PTR kRedrawPanelTimer = 0x5244;
constexpr UINT kRedrawPanelPauseMs = 10;
// The view's handler of that message and of that timer: its RedrawPanelRect(x, y, width,
// height) with the rectangle that waits, then the timer when more was asked for meanwhile.
void RedrawPostedPanelRect(CViewBase* view, void (*redraw)(CViewBase* view, const PanelRect& rect));
template <class View>
LRESULT RedrawPostedPanelRect(CWnd* w, WPARAM, LPARAM)
{
    RedrawPostedPanelRect(static_cast<View*>(w), [](CViewBase* view, const PanelRect& r) {
        static_cast<View*>(view)->RedrawPanelRect(r.x, r.y, r.width, r.height);
    });
    return 0;
}
template <class View>
LRESULT RedrawPanelOnTimer(CWnd* w, WPARAM id, LPARAM)
{
    if (id != kRedrawPanelTimer)
        return w->Default();
    return RedrawPostedPanelRect<View>(w, 0, 0);
}

// The view has a live window and the calling thread is the one that runs its messages.
bool IsViewThread(const CViewBase* view);
// The calling thread may paint the view now: it is the view's thread and holds no engine
// lock, which the audio thread would wait on for the length of the paint (a host parameter
// set on the user-interface thread holds it). Elsewhere a redraw is queued for the view.
bool PaintsHere(const CViewBase* view);
