// CInstPack: one poly stream from four mono streams: lane i of the output is lane i of input i.
#pragma once
#include "engine/Inst.h"

class CInstPack : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstPack"; }

    static constexpr WORD kTypeId = 305;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
