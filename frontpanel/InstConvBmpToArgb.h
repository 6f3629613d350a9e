// CInstConvBmpToArgb: splits a bitmap into four byte planes: alpha, red, green and blue.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstConvBmpToArgb : public CInst {
public:
    CInstConvBmpToArgb(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstConvBmpToArgb"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 299;
};
