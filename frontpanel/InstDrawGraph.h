// CInstDrawGraph: the front-panel element that draws a graph value (1 Graph) as a curve
// across its area (2 Area) with a pen (3, labelled Colour). Value 0 lies on the bottom
// edge and 1 on the top edge; value k at x = L + (k + 1) * W / n. Mouse events stop here.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawAreaElement.h"

class CInstDrawGraph : public CInstDrawAreaElement {
public:
    CInstDrawGraph(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawGraph"; }

    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;
    // Area: old and new; Graph: reads the area and asks for it; Pen: the current area.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Nothing below a graph receives mouse events.
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 230;
};
