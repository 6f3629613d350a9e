/*
 * Gives the rounded rectangles their shared event handling: input events become redraw requests
 * for the area, and mouse events are tested against it.
 */
#include "frontpanel/InstDrawRoundRect.h"

CInstDrawRoundRect::CInstDrawRoundRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                       int frontY)
    : CInstDrawAreaElement(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawRoundRect::TriggerId(CInst*, UINT, int index)
{
    if (index == kAreaInput)
        RedrawOldAndNew(kAreaInput, RegionForm::kFloat);
    else if (index == kPaintInput)
        SendRedrawArea(m_area, RegionForm::kFloat);
}

bool CInstDrawRoundRect::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy,
                                         Gdiplus::Graphics* g, int zoom, int index)
{
    // The base call comes first, so the event has been passed on before this element tests its own
    // area and sends to its output.
    CInstDrawBase::MouseEventRight(view, code, pt, gx, gy, g, zoom, index);
    SendMouseHit(this, kAreaInput, view, code, pt, gx, gy, g, zoom);
    return false;
}
