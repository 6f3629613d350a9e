// CInstFactoryFont: the producer of a GDI+ font from a face name, a size and a style.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstFactoryFont : public CInst {
public:
    CInstFactoryFont(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstFactoryFont"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 142;
};
