// CInstSineSync: a four-lane sine oscillator whose phase a trigger stream resets.
#pragma once
#include "engine/Inst.h"

class CInstSineSync : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstSineSync"; }

    static constexpr WORD kTypeId = 310;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
