// CInstMathOneOverXFloat: the reciprocal of a float.
#pragma once
#include "engine/Inst.h"

class CInstMathOneOverXFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMathOneOverXFloat"; }

    static constexpr WORD kTypeId = 324;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // The stored result, whatever the stamp.
    float GetFloat(UINT stamp, int index) override;
    // Change filter: the result is recomputed from input 0 with the event's stamp; only a
    // result that differs from the stored one (a NaN always does) is stored and fired on.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // After load: the result is computed from input 0 and stored; nothing fires.
    void InitValues() override;

    static float Compute(float x);
    float m_result = 0.0f;
};
