// CInstDrawBase: the base of the front-panel drawing elements, the draw-chain transforms
// and the front-panel edit control. In each of its classes input 0 is the chain's modview
// input and output 0 its modview output; the element's own inputs follow from index 1.
//
// How an element takes part in the chain:
// - Drawing: override VDraw only. The base's passes (RedrawAreaRight from a view,
//   DrawCustomRight from a module, DrawCustom2Right) call VDraw with the pass's origin in
//   surface pixels and its scale, then send the pass on down output 0, so an element draws
//   before everything linked below it. The grid point (x, y) lands on the surface pixel
//   (x * scale - originX, y * scale - originY). Leave the graphics' world transform as it
//   came; only a transform changes it, around its own output's pass, and restores it.
// - Redraws: on an input event, send a region of the affected area (grid units) up
//   input 0 with SendRedrawArea, or the whole panel with SendRedrawAll. The base passes
//   RedrawAreaLeft and RedrawArea2Left from below up input 0 unchanged; a transform
//   overrides RedrawAreaLeft and changes the region (each link gets its own copy) first.
// - Mouse: the base passes MouseEventRight down output 0 unchanged. An element that acts
//   on the mouse, or stops it, overrides MouseEventRight (codes: MouseEventCode in
//   frontpanel/PanelChain.h).
// - Largest area: an element with an area overrides GetMaxAreaRight and calls
//   GrowMaxArea; the base neither grows the box nor passes the request on.
// The heads (views, dialogs, a module's panel start) take the GUI lock around their passes;
// elements take no lock of their own.
#pragma once
#include "engine/Inst.h"
#include "frontpanel/DrawValues.h"

// The forms of the region that an element's redraw request carries: its area as floats,
// as whole grid units (each value truncated), or as whole units one unit larger on every
// side: (trunc(x - 1), trunc(y - 1), trunc(w + 2), trunc(h + 2)).
enum class RegionForm { kFloat, kWhole, kWholeGrown };

class CInstDrawBase : public CInst {
public:
    CInstDrawBase(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstDrawBase() override;
    const char* GetClassName() const override { return "CInstDrawBase"; }

    // ---- The chain's operations ----
    // A drawing pass from a view: VDraw at the given origin and the zoom as the scale, then
    // the same arguments down output 0.
    void RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height, int zoom,
                         int index) override;
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;
    void RedrawAreaLeft(Gdiplus::Region* region, int index) override;
    // A pass with its origin in grid units: VDraw at (trunc(x * scale), trunc(y * scale)).
    void DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int index) override;
    // A pass with the origin (0, 0).
    void DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int index) override;
    void RedrawArea2Left(int index) override;

    // ---- Operations the draw base appends to the component interface ----
    // The element's own picture: origin in surface pixels, scale in pixels per grid unit.
    // The base draws nothing.
    virtual void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale);
    // A second drawing hook that no pass calls; the base does nothing.
    virtual void VDraw2();

protected:
    // Asks the chain above for the area (grid units) to be drawn again: a region of it goes
    // up input 0 and is deleted when the request returns. NaN and huge values are clamped
    // first, as GDI+ regions cannot hold them.
    void SendRedrawArea(float x, float y, float w, float h);
    // The area's region in the given form up input 0.
    void SendRedrawArea(const DrawArea& area, RegionForm form);
    // Asks for the whole panel.
    void SendRedrawAll();
    // Grows the largest-area box by the area (x, y, w, h), then passes the request on
    // down output 0.
    void GrowMaxArea(float x, float y, float w, float h, float* left, float* top, float* right, float* bottom);
};
