// CInstLSwitchInt: the integer of whichever of its two inputs announced a value last.
#pragma once
#include "engine/Inst.h"

class CInstLSwitchInt : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstLSwitchInt"; }

    static constexpr WORD kTypeId = 136;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
