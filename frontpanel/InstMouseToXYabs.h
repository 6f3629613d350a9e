// CInstMouseToXYabs: the mouse pointer in grid units of the view, on two float outputs.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstMouseToXYabs : public CInst {
public:
    CInstMouseToXYabs(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMouseToXYabs"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 278;
};
