// CInstArgbMax: the larger of two byte planes, pixel by pixel.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstArgbMax : public CInst {
public:
    CInstArgbMax(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstArgbMax"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 301;
};
