/*
 * Moves each chain operation one element along. Drawing passes run this element's VDraw and then
 * go down output 0, while redraw requests climb input 0 towards the head. An event therefore
 * paints nothing at once: its region travels up, and the picture changes when a later pass comes
 * down. An unlinked end simply stops the operation.
 */
#include "frontpanel/InstDrawBase.h"

#include <memory>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Truncate.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kChainInput = 0;
constexpr int kChainOutput = 0;
}

CInstDrawBase::CInstDrawBase(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstDrawBase::~CInstDrawBase() = default;

void CInstDrawBase::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height,
                                    int zoom, int)
{
    VDraw(ox, oy, view, g, float(zoom));
    if (CInstOutput* out = GetOutput(kChainOutput))
        out->RedrawAreaRight(view, g, ox, oy, width, height, zoom);
}

bool CInstDrawBase::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                    int zoom, int)
{
    // With no output to ask, the answer is false.
    CInstOutput* out = GetOutput(kChainOutput);
    return out ? out->MouseEventRight(view, code, pt, gx, gy, g, zoom) : false;
}

void CInstDrawBase::RedrawAreaLeft(Gdiplus::Region* region, int)
{
    if (CInstInput* in = GetInput(kChainInput))
        in->RedrawAreaLeft(region);
}

void CInstDrawBase::DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int)
{
    // Only this element's origin is scaled; x and y go on in grid units, so each element below
    // converts them once for itself. An x of 2.5 at scale 3 gives pixel 7.
    VDraw(TruncToInt(double(x) * double(scale)), TruncToInt(double(y) * double(scale)), view, g, scale);
    if (CInstOutput* out = GetOutput(kChainOutput))
        out->DrawCustomRight(x, y, view, g, scale);
}

void CInstDrawBase::DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int)
{
    VDraw(0, 0, view, g, float(zoom));
    if (CInstOutput* out = GetOutput(kChainOutput))
        out->DrawCustom2Right(view, g, zoom);
}

void CInstDrawBase::RedrawArea2Left(int)
{
    if (CInstInput* in = GetInput(kChainInput))
        in->RedrawArea2Left();
}

void CInstDrawBase::VDraw(int, int, CViewBase*, Gdiplus::Graphics*, float) {}
void CInstDrawBase::VDraw2() {}

void CInstDrawBase::SendRedrawArea(float x, float y, float w, float h)
{
    SendRedrawArea(DrawArea{x, y, w, h}, RegionForm::kFloat);
}

void CInstDrawBase::SendRedrawArea(const DrawArea& area, RegionForm form)
{
    CInstInput* in = GetInput(kChainInput);
    // Without a link above there is no receiver, so no GDI+ region is built.
    if (!in || in->GetLinkCount() == 0)
        return;
    const DrawArea a = ClampArea(area);
    std::unique_ptr<Gdiplus::Region> region;
    switch (form) {
    case RegionForm::kFloat:
        region.reset(new Gdiplus::Region(Gdiplus::RectF(a.x, a.y, a.w, a.h)));
        break;
    case RegionForm::kWhole:
        region.reset(new Gdiplus::Region(Gdiplus::Rect(TruncToInt(a.x), TruncToInt(a.y), TruncToInt(a.w),
                                                       TruncToInt(a.h))));
        break;
    case RegionForm::kWholeGrown:
        // The size grows by two because the origin moves back by one. An area with x 2.5 and w 3
        // becomes x 1 and w 5, spanning 1 to 6 around the original 2.5 to 5.5.
        region.reset(new Gdiplus::Region(Gdiplus::Rect(TruncToInt(a.x - 1.0f), TruncToInt(a.y - 1.0f),
                                                       TruncToInt(a.w + 2.0f), TruncToInt(a.h + 2.0f))));
        break;
    }
    // The region is only lent for the call; a receiver that needs it longer must copy it.
    in->RedrawAreaLeft(region.get());
}

void CInstDrawBase::SendRedrawAll()
{
    if (CInstInput* in = GetInput(kChainInput))
        in->RedrawArea2Left();
}

void CInstDrawBase::GrowMaxArea(float x, float y, float w, float h, float* left, float* top, float* right,
                                float* bottom)
{
    // Edges only move outward, and a null pointer skips its side. A box from 10 to 20 that meets x
    // 5 and w 30 becomes 5 to 35.
    if (left && x < *left)
        *left = x;
    if (right && x + w > *right)
        *right = x + w;
    if (top && y < *top)
        *top = y;
    if (bottom && y + h > *bottom)
        *bottom = y + h;
    if (CInstOutput* out = GetOutput(kChainOutput))
        out->GetMaxAreaRight(left, top, right, bottom);
}
