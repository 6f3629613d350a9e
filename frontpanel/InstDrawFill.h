// CInstDrawFill: the front-panel element that fills the whole panel with one colour
// (1 Colour): the pixels (0, 0) to (2000, 2000) under the current world transform, whatever
// the origin.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawFill : public CInstDrawBase {
public:
    CInstDrawFill(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawFill"; }

    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;
    // Any input: the whole panel.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 213;
};
