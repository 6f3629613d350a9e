// CInstDrawFRRect: the front-panel element that fills a rounded rectangle in its area
// (1 Area, 2 Colour), with corners of half a grid unit, and passes the mouse events that
// hit the area to its mouse output (output 1).
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawRoundRect.h"

class CInstDrawFRRect : public CInstDrawRoundRect {
public:
    CInstDrawFRRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawFRRect"; }

    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;
    // Grows the box by m_area and passes the request on.
    void GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 205;
};
