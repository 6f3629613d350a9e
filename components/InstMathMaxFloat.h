// CInstMathMaxFloat: the larger of two float values.
#pragma once
#include "engine/Inst.h"

class CInstMathMaxFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMathMaxFloat"; }

    static constexpr WORD kTypeId = 264;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // a if a > b, else b (also b on a NaN); both pulled with the request's stamp, a first.
    float GetFloat(UINT stamp, int index) override;
    // Relay: every event fires output 0 with the sender and stamp it came with.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
};
