// CInstColour: the producer of a colour from four integer channels, A, R, G and B.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstColour : public CInst {
public:
    CInstColour(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstColour"; }

    // The low byte of each of inputs 0 to 3 (A, R, G, B), asked in that order; not clamped.
    void GetColorLeft(BYTE* a, BYTE* r, BYTE* g, BYTE* b, UINT stamp, int index) override;
    // Any input: fires output 0 with a fresh stamp.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 196;
};
