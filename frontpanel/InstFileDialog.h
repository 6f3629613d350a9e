// CInstFileDialog: asks the user for a file path in the platform's file dialog; the path
// confirmed is its string output.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstFileDialog : public CInst {
public:
    CInstFileDialog(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstFileDialog"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 228;
};
