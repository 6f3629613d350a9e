/*
 * Draws an arc from values read afresh from the inputs on every pass. Input events draw nothing
 * themselves; they only send a redraw request up the chain. The area read by either path stays in
 * m_area, which also feeds the largest-area box.
 */
#include "frontpanel/InstDrawArc.h"

#include "engine/Truncate.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kAreaInput = 1;
constexpr int kPenInput = 2;
constexpr int kStartInput = 3;
constexpr int kSweepInput = 4;
constexpr Gdiplus::ARGB kDefaultPenColour = 0xFFFFFFFF;
constexpr float kDefaultPenWidth = 2.0f; // world units, whatever the zoom
}

CInstDrawArc::CInstDrawArc(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstDrawAreaElement(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawArc::VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float scale)
{
    ReadDrawnArea(kAreaInput);
    const PixelArea p = ToPixels(m_area, originX, originY, scale);
    const float start = ArcStartAngle(ReadFloat(this, kStartInput));
    const float sweep = ArcSweepAngle(ReadFloat(this, kSweepInput));
    Gdiplus::Pen* pen = ReadPen(this, kPenInput, scale);
    // Tested after the inputs are read, so a pass without a surface still records its area as the
    // last one.
    if (!g)
        return;
    // Truncation drops the fraction: a left edge at 10.9 is drawn at 10.
    const int x = TruncToInt(p.left), y = TruncToInt(p.top), w = TruncToInt(p.width), h = TruncToInt(p.height);
    if (pen) {
        g->DrawArc(pen, x, y, w, h, start, sweep);
        return;
    }
    Gdiplus::Pen white{Gdiplus::Color(kDefaultPenColour), kDefaultPenWidth};
    g->DrawArc(&white, x, y, w, h, start, sweep);
}

// A pen or angle event reuses m_area; only the area input reads it again.
void CInstDrawArc::TriggerId(CInst*, UINT, int index)
{
    RedrawForInput(index, kAreaInput, RegionForm::kFloat);
}

void CInstDrawArc::GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int)
{
    GrowByArea(left, top, right, bottom);
}

void CInstDrawArc::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawArc::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
