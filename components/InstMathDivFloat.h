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

    // The stored quotient, whatever the stamp.
    float GetFloat(UINT stamp, int index) override;
    // Compute and fire: a / b with fresh stamps; a zero divisor keeps the last quotient
    // and fires nothing.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    float m_result = 0.0f;
};
