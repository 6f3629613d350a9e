// CInstMouseDrag: a mouse component that takes the mouse on a button-down and passes the
// moves of the drag on until the button is released.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstMouseDrag : public CInst {
public:
    CInstMouseDrag(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMouseDrag"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 204;
};
