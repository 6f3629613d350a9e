// CInstDrawText: the front-panel element that draws a text in its area with a font, a
// colour and a string format.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawText : public CInstDrawBase {
public:
    CInstDrawText(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawText"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 207;
};
