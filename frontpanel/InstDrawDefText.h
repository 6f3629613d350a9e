// CInstDrawDefText: the front-panel element that draws a text right-aligned in its area
// (1 Text, 2 Area), in white at alpha 196, in "Arial Black" (bold "Arial" where that face
// is not installed, bold in the fallback sans-serif family where neither is) with an em
// size of one grid unit.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawAreaElement.h"

class CInstDrawDefText : public CInstDrawAreaElement {
public:
    CInstDrawDefText(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawDefText"; }

    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;
    // Area: old and new; any other input: reads the area, then the current area. Regions in
    // whole units.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Grows the box by m_area and passes the request on.
    void GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 290;
};
