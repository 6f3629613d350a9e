// CInstDrawArc: the front-panel element that draws an arc of the ellipse in its area
// with a pen, from a start angle through a sweep angle.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawArc : public CInstDrawBase {
public:
    CInstDrawArc(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawArc"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 209;
};
