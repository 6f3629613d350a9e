// CInstDrawGrid: the front-panel element that draws grid lines over the whole panel
// (1 Pen), one at every view-zoom pixels, on the panel's columns and rows whatever the
// origin. Without a pen: white at alpha 128, 1.0 wide.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawGrid : public CInstDrawBase {
public:
    CInstDrawGrid(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawGrid"; }

    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;
    // Pen: the whole panel.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 212;
};
