// CInstArgbAddI: a byte plane with an integer added to every pixel, clamped to 0 to
// 255. Input 0 is the plane, input 1 the integer; with no plane it answers none.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/ArgbOperation.h"

class CInstArgbAddI : public CArgbOperation {
public:
    CInstArgbAddI(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstArgbAddI"; }

    // An event at input 1 (a new integer) fires output 0; input 0 is ignored.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 307;

protected:
    std::unique_ptr<CBytePlane> Compute() override;
};
