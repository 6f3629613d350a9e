// CInstConvArgbToBmp: builds a bitmap from four byte planes: alpha, red, green and blue.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstConvArgbToBmp : public CInst {
public:
    CInstConvArgbToBmp(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstConvArgbToBmp"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 300;
};
