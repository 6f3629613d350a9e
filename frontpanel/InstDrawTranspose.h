// CInstDrawTranspose: a draw-chain transform that moves what is drawn below it by an
// offset, and the mouse events and redraw requests that cross it with it.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawTranspose : public CInstDrawBase {
public:
    CInstDrawTranspose(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawTranspose"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 221;
};
