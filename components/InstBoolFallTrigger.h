// CInstBoolFallTrigger: fires when its boolean input turns false.
#pragma once
#include "engine/Inst.h"

class CInstBoolFallTrigger : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstBoolFallTrigger"; }

    static constexpr WORD kTypeId = 320;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
