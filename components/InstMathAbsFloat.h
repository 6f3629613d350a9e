// CInstMathAbsFloat: the absolute value of a float.
#pragma once
#include "engine/Inst.h"

class CInstMathAbsFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMathAbsFloat"; }

    static constexpr WORD kTypeId = 322;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
