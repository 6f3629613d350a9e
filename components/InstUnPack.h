// CInstUnPack: four mono streams from one poly stream: output i carries lane i of the input.
#pragma once
#include "engine/Inst.h"

class CInstUnPack : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstUnPack"; }

    static constexpr WORD kTypeId = 306;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
