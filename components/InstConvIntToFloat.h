// CInstConvIntToFloat: its integer input as a float value.
#pragma once
#include "engine/Inst.h"

class CInstConvIntToFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstConvIntToFloat"; }

    static constexpr WORD kTypeId = 161;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
