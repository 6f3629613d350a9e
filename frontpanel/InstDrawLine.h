// CInstDrawLine: the front-panel element that draws a line across its area (1 Area, 2 Pen),
// from its top-left to its bottom-right corner. Without a pen: opaque white, 2.0 wide.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawAreaElement.h"

class CInstDrawLine : public CInstDrawAreaElement {
public:
    CInstDrawLine(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawLine"; }

    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;
    // Area: old and new; any other input: the current area.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Grows the box by m_area and passes the request on.
    void GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 327;
};
