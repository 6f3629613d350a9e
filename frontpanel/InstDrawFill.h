// CInstDrawFill: the front-panel element that fills the whole panel with one colour.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawFill : public CInstDrawBase {
public:
    CInstDrawFill(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawFill"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 213;
};
