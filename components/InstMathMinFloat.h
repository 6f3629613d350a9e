// CInstMathMinFloat: the smaller of two float values.
#pragma once
#include "engine/Inst.h"

class CInstMathMinFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMathMinFloat"; }

    static constexpr WORD kTypeId = 265;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
