// CInstMouseToXY: the mouse pointer in grid units, relative to the view's shifted origin,
// on two float outputs.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstMouseToXY : public CInst {
public:
    CInstMouseToXY(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMouseToXY"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 34;
};
