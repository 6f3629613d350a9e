/*
 * Paints one colour over the panel, read from the input at each draw, and answers an input event
 * by asking for a redraw of everything, so no colour is kept between passes.
 */
#include "frontpanel/InstDrawFill.h"

#include "platform/GdiPlus.h"

namespace {
constexpr int kColourInput = 1;
constexpr int kPanelSide = 2000; // pixels: larger than any panel
}

CInstDrawFill::CInstDrawFill(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawFill::VDraw(int, int, CViewBase*, Gdiplus::Graphics* g, float)
{
    // Pulled ahead of the test of g, so a pass without a graphics reads the input too.
    const Gdiplus::ARGB colour = ReadColour(this, kColourInput);
    if (!g)
        return;
    // Without the origin: a partial redraw fills its whole bitmap too.
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    g->FillRectangle(&brush, 0, 0, kPanelSide, kPanelSide);
}

void CInstDrawFill::TriggerId(CInst*, UINT, int) { SendRedrawAll(); }

void CInstDrawFill::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawFill::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
