// CInstDrawDefText: the front-panel element that draws a text right-aligned in its area,
// in a fixed face and colour.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawDefText : public CInstDrawBase {
public:
    CInstDrawDefText(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawDefText"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 290;
};
