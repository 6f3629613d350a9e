#include "frontpanel/InstModStart2.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

namespace {
// A panel without a size of its own still gets a box to draw and hit.
const float kMinAreaSide = 0.1f;
const float kFallbackAreaSide = 4.0f;
}

CInstModStart2::CInstModStart2(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstModStart2::GetArea(float* x, float* y, float* w, float* h)
{
    if (CInstInput* in = GetInput(0))
        in->GetAreaLeft(x, y, w, h, TakePassStamp());
    if (w && *w < kMinAreaSide)
        *w = kFallbackAreaSide;
    if (h && *h < kMinAreaSide)
        *h = kFallbackAreaSide;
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

void CInstModStart2::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstModStart2::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
