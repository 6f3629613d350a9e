// CInstMathOneOverXFloat: the reciprocal of a float.
#pragma once
#include "engine/Inst.h"

class CInstMathOneOverXFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMathOneOverXFloat"; }

    static constexpr WORD kTypeId = 324;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
