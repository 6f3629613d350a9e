// CInstCustomDlg: the view component whose draw chain opens in a modal panel dialog.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstCustomDlg : public CInst {
public:
    CInstCustomDlg(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstCustomDlg"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 287;
};
