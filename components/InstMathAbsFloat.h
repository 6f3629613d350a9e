// CInstMathAbsFloat: the absolute value of a float.
#pragma once
#include "components/OneInputFloatMath.h"

// Supplies only the formula, the type id and the record calls; input and event handling stay with
// the base.
class CInstMathAbsFloat : public COneInputFloatMath {
public:
    using COneInputFloatMath::COneInputFloatMath;
    const char* GetClassName() const override { return "CInstMathAbsFloat"; }

    static constexpr WORD kTypeId = 322;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static float Compute(float x);

protected:
    // Virtual entry to the formula; the static Compute gives the same result without an instance.
    float ComputeResult(float x) const override { return Compute(x); }
};
