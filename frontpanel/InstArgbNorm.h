// CInstArgbNorm: a byte plane stretched so that its smallest byte becomes 0 and its
// largest 255 (254 for some ranges: the step is a 32-bit float); a flat plane gives 0s.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/ArgbOperation.h"

class CInstArgbNorm : public CArgbOperation {
public:
    CInstArgbNorm(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstArgbNorm"; }

    // Any event fires output 0.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 304;

protected:
    std::unique_ptr<CBytePlane> Compute() override;
};
