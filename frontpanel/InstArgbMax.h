// CInstArgbMax: the larger of two byte planes pixel by pixel, over the larger width
// and the larger height; a pixel outside a plane reads 0. With one plane missing it
// answers (a copy of) the other.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/ArgbOperation.h"

class CInstArgbMax : public CArgbOperation {
public:
    CInstArgbMax(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstArgbMax"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 301;

protected:
    std::unique_ptr<CBytePlane> Compute() override;
};
