// CInstDrawRoundRect: the base of the rounded rectangles (FRRect fills one with a colour,
// RRect outlines one with a pen). Both take the area at input 1 and what they paint with at
// input 2, and pass the mouse events that hit the area to output 1; they differ only in
// how they paint.
#pragma once
#include "frontpanel/InstDrawAreaElement.h"

class CInstDrawRoundRect : public CInstDrawAreaElement {
public:
    CInstDrawRoundRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);

    // Area: old and new; the paint input: the current area.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Passes the event on, then sends moves, ends of drags and the downs, ups and hovers
    // strictly inside the area to output 1.
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;

protected:
    static constexpr int kAreaInput = 1;
    static constexpr int kPaintInput = 2; // the colour of a fill, the pen of an outline
};
