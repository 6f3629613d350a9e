// CInstMouseEvent: splits the button events that reach it by their state, down and up.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstMouseEvent : public CInst {
public:
    CInstMouseEvent(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMouseEvent"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 33;
};
