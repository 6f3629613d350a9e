/*
 * Draws one straight line between two opposite corners of an area. Each draw pulls area and pen
 * from the inputs and falls back to a pen of its own when the input gives none. Redraw requests
 * and the bounding box are worked out by the area base from the area alone.
 */
#include "frontpanel/InstDrawLine.h"

#include "platform/GdiPlus.h"

namespace {
constexpr int kAreaInput = 1;
constexpr int kPenInput = 2;
constexpr Gdiplus::ARGB kDefaultPenColour = 0xFFFFFFFF;
constexpr float kDefaultPenWidth = 2.0f; // world units, whatever the zoom
}

CInstDrawLine::CInstDrawLine(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInstDrawAreaElement(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawLine::VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float scale)
{
    ReadDrawnArea(kAreaInput);
    Gdiplus::Pen* pen = ReadPen(this, kPenInput, scale);
    if (!g)
        return;
    // A negative width or height turns the line.
    const PixelArea p = ToPixels(m_area, originX, originY, scale);
    if (pen) {
        // The end point is the start plus the signed size: left 10, top 20, width -5 and height 30
        // give a line from (10, 20) to (5, 50).
        g->DrawLine(pen, p.left, p.top, p.left + p.width, p.top + p.height);
        return;
    }
    // This pen lives for one call, and its width is not multiplied by scale, while the input's pen
    // is asked for with the scale.
    Gdiplus::Pen white{Gdiplus::Color(kDefaultPenColour), kDefaultPenWidth};
    g->DrawLine(&white, p.left, p.top, p.left + p.width, p.top + p.height);
}

void CInstDrawLine::TriggerId(CInst*, UINT, int index)
{
    RedrawForInput(index, kAreaInput, RegionForm::kFloat);
}

void CInstDrawLine::GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int)
{
    GrowByArea(left, top, right, bottom);
}

void CInstDrawLine::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawLine::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
