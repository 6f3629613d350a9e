// CInstMouseButtons: splits the button events that reach it by button number, one output each.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstMouseButtons : public CInst {
public:
    CInstMouseButtons(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMouseButtons"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 32;
};
