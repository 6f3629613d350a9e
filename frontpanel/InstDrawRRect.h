// CInstDrawRRect: the front-panel element that outlines a rounded rectangle in its area
// with a pen (1 Area, 2 Pen), and passes the mouse events that hit the area to output 1.
// Its type has no record, so it is made without connectors.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawRoundRect.h"

class CInstDrawRRect : public CInstDrawRoundRect {
public:
    CInstDrawRRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawRRect"; }

    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 229;
};
