// CInstColour: the producer of a colour from four integer channels, A, R, G and B.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstColour : public CInst {
public:
    CInstColour(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstColour"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 196;
};
