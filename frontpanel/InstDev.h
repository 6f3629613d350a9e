// CInstDev: a development marker that registers with its module; it has no behaviour of
// its own.
#pragma once
#include "engine/Inst.h"

class CInstDev : public CInst {
public:
    CInstDev(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // Clears the module's Dev registration when it names this component.
    ~CInstDev() override;
    const char* GetClassName() const override { return "CInstDev"; }
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static const WORD kTypeId = 285;
};
