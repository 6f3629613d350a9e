// CInstProps: a module's properties marker, at most one per module; the factory makes it
// and registers it with its module. Its output is never fired.
#pragma once
#include "engine/Inst.h"

class CInstProps : public CInst {
public:
    CInstProps(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // Clears the module's Props registration when it names this component.
    ~CInstProps() override;
    const char* GetClassName() const override { return "CInstProps"; }
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static const WORD kTypeId = 286;
};
