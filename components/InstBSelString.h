// CInstBSelString: one of two strings, chosen by a boolean input.
#pragma once
#include "engine/Inst.h"

class CInstBSelString : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstBSelString"; }

    static constexpr WORD kTypeId = 127;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
