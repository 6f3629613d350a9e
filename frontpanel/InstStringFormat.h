// CInstStringFormat: the producer of a GDI+ string format from its flags and its horizontal
// and vertical alignment.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstStringFormat : public CInst {
public:
    CInstStringFormat(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstStringFormat"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 208;
};
