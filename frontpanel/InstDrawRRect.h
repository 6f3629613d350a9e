// CInstDrawRRect: the front-panel element that outlines a rounded rectangle in its area
// with a pen. Its type has no record, so it is made without connectors.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawRRect : public CInstDrawBase {
public:
    CInstDrawRRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawRRect"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 229;
};
