// CInstWrapFuncCosine: cos(2 pi x) of a four-lane stream x in cycles, read from the cosine table.
#pragma once
#include "engine/Inst.h"

class CInstWrapFuncCosine : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstWrapFuncCosine"; }

    static constexpr WORD kTypeId = 119;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
