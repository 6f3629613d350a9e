// CInstArgbInv: a byte plane with every pixel inverted.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstArgbInv : public CInst {
public:
    CInstArgbInv(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstArgbInv"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 302;
};
