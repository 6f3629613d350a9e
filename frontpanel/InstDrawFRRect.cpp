#include "frontpanel/InstDrawFRRect.h"

#include "engine/Drawing.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kAreaInput = 1;
constexpr int kColourInput = 2;
}

CInstDrawFRRect::CInstDrawFRRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInstDrawAreaElement(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawFRRect::VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float scale)
{
    ReadDrawnArea(kAreaInput);
    const Gdiplus::ARGB colour = ReadColour(this, kColourInput);
    if (!g)
        return;
    // Corners whose bounding square is one grid unit: a radius of half a unit at any zoom.
    const PixelArea p = ToPixels(m_area, originX, originY, scale);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    FillRoundRect(g, &brush, p.left, p.top, p.width, p.height, scale);
}

void CInstDrawFRRect::TriggerId(CInst*, UINT, int index)
{
    if (index == kAreaInput)
        RedrawOldAndNew(kAreaInput, RegionForm::kFloat);
    else if (index == kColourInput)
        SendRedrawArea(m_area, RegionForm::kFloat);
}

bool CInstDrawFRRect::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                      int zoom, int index)
{
    CInstDrawBase::MouseEventRight(view, code, pt, gx, gy, g, zoom, index);
    SendMouseHit(this, kAreaInput, view, code, pt, gx, gy, g, zoom);
    return false;
}

void CInstDrawFRRect::GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int)
{
    GrowByArea(left, top, right, bottom);
}

void CInstDrawFRRect::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawFRRect::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
