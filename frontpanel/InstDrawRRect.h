// CInstDrawRRect: the front-panel element that outlines a rounded rectangle in its area
// with a pen (1 Area, 2 Pen), and passes the mouse events that hit the area to output 1.
// Its type has no record, so it is made without connectors.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawAreaElement.h"

class CInstDrawRRect : public CInstDrawAreaElement {
public:
    CInstDrawRRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawRRect"; }

    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;
    // Area: old and new; Pen: the current area.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Passes the event on, then sends moves, ends of drags and the downs, ups and hovers
    // strictly inside the area to output 1.
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 229;
};
