// CInstMultFloat: the product of two float values.
#pragma once
#include "engine/Inst.h"

class CInstMultFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMultFloat"; }

    static constexpr WORD kTypeId = 37;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
