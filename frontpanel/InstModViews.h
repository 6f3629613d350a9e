// CInstModViews: a router in a module's level: it passes the module's view events on to its
// chain only when they are meant for the view that its caption names.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstModViews : public CInst {
public:
    CInstModViews(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstModViews"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 19;
};
