// CInstBoolRiseTrigger: fires when its boolean input turns true.
#pragma once
#include "engine/Inst.h"

class CInstBoolRiseTrigger : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstBoolRiseTrigger"; }

    static constexpr WORD kTypeId = 319;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
