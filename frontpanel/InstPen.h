// CInstPen: the producer of a GDI+ pen from a colour and a thickness.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstPen : public CInst {
public:
    CInstPen(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstPen"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 210;
};
