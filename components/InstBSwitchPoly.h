// CInstBSwitchPoly: passes a poly stream on while its boolean input is true, and nothing otherwise.
#pragma once
#include "engine/Inst.h"

class CInstBSwitchPoly : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstBSwitchPoly"; }

    static constexpr WORD kTypeId = 130;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
