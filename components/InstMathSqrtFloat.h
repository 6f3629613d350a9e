// CInstMathSqrtFloat: the square root of a float.
#pragma once
#include "components/OneInputFloatMath.h"

// Differs from the other one-input components in its formula, name and type id; the constructors
// are the base's own.
class CInstMathSqrtFloat : public COneInputFloatMath {
public:
    using COneInputFloatMath::COneInputFloatMath;
    const char* GetClassName() const override { return "CInstMathSqrtFloat"; }

    static constexpr WORD kTypeId = 323;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static float Compute(float x);

protected:
    // Forwards to the static function, so virtual and direct calls cannot give different results.
    float ComputeResult(float x) const override { return Compute(x); }
};
