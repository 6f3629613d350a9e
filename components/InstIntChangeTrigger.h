// CInstIntChangeTrigger: fires when its integer input changes.
#pragma once
#include "engine/Inst.h"

class CInstIntChangeTrigger : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstIntChangeTrigger"; }

    static constexpr WORD kTypeId = 318;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
