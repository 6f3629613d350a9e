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

    // The stored result, whatever the stamp.
    int GetInt(UINT stamp, int index) override;
    // Change filter: the result is recomputed from input 0 with the event's stamp; only a
    // result that differs from the stored one (a NaN always does) is stored and fired on.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // After load: the result is computed from input 0 and stored; nothing fires.
    void InitValues() override;

    static int Compute(int x);
    int m_result = 0;
};
