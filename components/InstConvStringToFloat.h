// CInstConvStringToFloat: the number that its string input spells, as a float value.
#pragma once
#include "engine/Inst.h"

class CInstConvStringToFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstConvStringToFloat"; }

    static constexpr WORD kTypeId = 84;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
