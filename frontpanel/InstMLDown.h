// CInstMLDown: a mouse component that passes button-down events on.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstMLDown : public CInst {
public:
    CInstMLDown(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMLDown"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 206;
};
