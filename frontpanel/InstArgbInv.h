// CInstArgbInv: the inverse of a byte plane: 255 minus every pixel.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/ArgbOperation.h"

class CInstArgbInv : public CArgbOperation {
public:
    CInstArgbInv(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstArgbInv"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 302;

protected:
    std::unique_ptr<CBytePlane> Compute() override;
};
