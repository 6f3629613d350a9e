// CInstAreaExtOut: gives its module the area of its panel. It registers with the module
// that holds it when it is made and leaves it when it is destroyed.
#pragma once
#include "engine/Inst.h"

class CInstAreaExtOut : public CInst {
public:
    CInstAreaExtOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CInstAreaExtOut() override;
    const char* GetClassName() const override { return "CInstAreaExtOut"; }

    // Output 0 answers its input 0's area, a width or height below 0.1 replaced by 4.0.
    void GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp, int index) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static const WORD kTypeId = 145;

    CInstModule* m_pModule; // not owned
};
