/*
 * Outlines a rounded rectangle with the pen its input supplies at each draw, leaving redraw
 * requests and mouse events to the round-rectangle base.
 */
#include "frontpanel/InstDrawRRect.h"

#include "engine/Drawing.h"
#include "platform/GdiPlus.h"

CInstDrawRRect::CInstDrawRRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInstDrawRoundRect(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawRRect::VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float scale)
{
    ReadDrawnArea(kAreaInput);
    Gdiplus::Pen* pen = ReadPen(this, kPaintInput, scale);
    // There is no fallback pen: without one nothing is drawn, though both inputs have been read by
    // then.
    if (!g || !pen)
        return;
    const PixelArea p = ToPixels(m_area, originX, originY, scale);
    DrawRoundRect(g, pen, p.left, p.top, p.width, p.height, scale);
}

void CInstDrawRRect::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawRRect::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
