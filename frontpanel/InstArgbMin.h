// CInstArgbMin: the smaller of two byte planes, pixel by pixel.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstArgbMin : public CInst {
public:
    CInstArgbMin(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstArgbMin"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 303;
};
