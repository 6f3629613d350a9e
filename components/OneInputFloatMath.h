// COneInputFloatMath: the base of the float components that compute one result from
// input 0 (absolute value, 1/x, square root). It keeps the result, answers it whatever
// the stamp, and fires on only when a new result differs from the stored one.
#pragma once
#include "engine/Inst.h"

class COneInputFloatMath : public CInst {
public:
    using CInst::CInst;

    // The stored result, whatever the stamp.
    float GetFloat(UINT stamp, int index) override;
    // Change filter: the result is recomputed from input 0 with the event's stamp; only a
    // result that differs from the stored one (a NaN always does) is stored and fired on.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // After load: the result is computed from input 0 and stored; nothing fires.
    void InitValues() override;

    float m_result = 0.0f;

protected:
    virtual float ComputeResult(float x) const = 0;

private:
    float ResultOfInput(UINT stamp);
};
