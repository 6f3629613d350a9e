// CInstAddInt: the sum of two integer values.
#pragma once
#include "engine/Inst.h"

class CInstAddInt : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstAddInt"; }

    static constexpr WORD kTypeId = 243;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
