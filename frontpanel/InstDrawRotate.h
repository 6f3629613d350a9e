// CInstDrawRotate: a draw-chain transform that turns what is drawn below it about a
// centre, and the mouse events and redraw requests that cross it with it.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawRotate : public CInstDrawBase {
public:
    CInstDrawRotate(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawRotate"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 215;
};
