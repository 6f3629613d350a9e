// CInstMathAbsInt: the absolute value of an integer, in two's complement.
#pragma once
#include "engine/Inst.h"

class CInstMathAbsInt : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMathAbsInt"; }

    static constexpr WORD kTypeId = 321;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
