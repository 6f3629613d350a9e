// CInstArgbAddI: a byte plane with an integer added to every pixel, clamped to 0 to 255.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstArgbAddI : public CInst {
public:
    CInstArgbAddI(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstArgbAddI"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 307;
};
