// CInstPBend: follows pitch-bend messages and answers the bend as an integer value.
#pragma once
#include "engine/Inst.h"

class CInstPBend : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstPBend"; }

    static constexpr WORD kTypeId = 282;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
