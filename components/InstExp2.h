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
};
