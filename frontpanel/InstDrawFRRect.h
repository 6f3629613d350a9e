// CInstDrawFRRect: the front-panel element that fills a rounded rectangle in its area and
// passes the mouse events that hit the area to its mouse output.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawFRRect : public CInstDrawBase {
public:
    CInstDrawFRRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawFRRect"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 205;
};
