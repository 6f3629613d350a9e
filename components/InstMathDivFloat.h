// CInstMathDivFloat: the quotient of two float values, computed when an input announces a change.
#pragma once
#include "engine/Inst.h"

class CInstMathDivFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMathDivFloat"; }

    static constexpr WORD kTypeId = 245;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
