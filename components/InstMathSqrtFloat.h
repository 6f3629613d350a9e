// CInstMathSqrtFloat: the square root of a float.
#pragma once
#include "engine/Inst.h"

class CInstMathSqrtFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMathSqrtFloat"; }

    static constexpr WORD kTypeId = 323;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
