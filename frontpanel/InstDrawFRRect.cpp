/*
 * Fills one solid rounded rectangle per draw pass, pulling area and colour from the inputs and
 * converting the area to surface pixels, while input and mouse events stay with the
 * round-rectangle base.
 */
#include "frontpanel/InstDrawFRRect.h"

#include "engine/Drawing.h"
#include "platform/GdiPlus.h"

CInstDrawFRRect::CInstDrawFRRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInstDrawRoundRect(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawFRRect::VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float scale)
{
    // Both inputs are pulled before the test of g, so a pass without a graphics still reads them
    // and only the painting is skipped.
    ReadDrawnArea(kAreaInput);
    const Gdiplus::ARGB colour = ReadColour(this, kPaintInput);
    if (!g)
        return;
    // Corners whose bounding square is one grid unit: a radius of half a unit at any zoom.
    const PixelArea p = ToPixels(m_area, originX, originY, scale);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    FillRoundRect(g, &brush, p.left, p.top, p.width, p.height, scale);
}

void CInstDrawFRRect::GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int)
{
    GrowByArea(left, top, right, bottom);
}

void CInstDrawFRRect::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawFRRect::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
