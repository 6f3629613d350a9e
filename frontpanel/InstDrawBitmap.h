// CInstDrawBitmap: the front-panel element that draws a bitmap (1 Bmp) stretched into its
// area (2 Area), placed on the nearest whole pixel. No bitmap, or one that failed to load,
// draws nothing.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawAreaElement.h"

class CInstDrawBitmap : public CInstDrawAreaElement {
public:
    CInstDrawBitmap(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawBitmap"; }

    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;
    // Area: old and new, the last area left to the next draw; Bmp: reads the area into both
    // and asks for it when a bitmap is there. Regions in whole units.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 219;
};
