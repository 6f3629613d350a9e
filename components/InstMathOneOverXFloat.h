// CInstMathOneOverXFloat: the reciprocal of a float.
#pragma once
#include "components/OneInputFloatMath.h"

// Adds the reciprocal formula, a type id and the record calls to the one-input base, which does
// the rest.
class CInstMathOneOverXFloat : public COneInputFloatMath {
public:
    using COneInputFloatMath::COneInputFloatMath;
    const char* GetClassName() const override { return "CInstMathOneOverXFloat"; }

    static constexpr WORD kTypeId = 324;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static float Compute(float x);

protected:
    // Lets the base reach the formula by a virtual call; Compute itself needs no instance.
    float ComputeResult(float x) const override { return Compute(x); }
};
