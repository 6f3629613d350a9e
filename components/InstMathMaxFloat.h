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
};
