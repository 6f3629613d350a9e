// CInstExp2: two raised to the power of its float input.
#pragma once
#include "engine/Inst.h"

class CInstExp2 : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstExp2"; }

    static constexpr WORD kTypeId = 182;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // 2^x in double precision; x is pulled with a fresh stamp, not the request's.
    float GetFloat(UINT stamp, int index) override;
    // Own relay: every event fires output 0 with this component as sender.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
};
