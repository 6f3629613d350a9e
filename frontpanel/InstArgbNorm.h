// CInstArgbNorm: a byte plane stretched to the full range of 0 to 255.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstArgbNorm : public CInst {
public:
    CInstArgbNorm(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstArgbNorm"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 304;
};
