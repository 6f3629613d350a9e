// CInstNDelay: a four-lane stream delay of up to 65,535 ticks, one ring buffer per code unit.
#pragma once
#include "engine/Inst.h"

class CInstNDelay : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstNDelay"; }

    static constexpr WORD kTypeId = 151;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
