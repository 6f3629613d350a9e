// CInstGraphStart: an empty graph of as many points as its integer input asks.
#pragma once
#include "engine/Inst.h"

class CInstGraphStart : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstGraphStart"; }

    static constexpr WORD kTypeId = 295;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
