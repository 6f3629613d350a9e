// CInstFloatToInt: its float input truncated toward zero, as an integer value.
#pragma once
#include "engine/Inst.h"

class CInstFloatToInt : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstFloatToInt"; }

    static constexpr WORD kTypeId = 197;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
