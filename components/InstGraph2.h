// CInstGraph2: the stream graph: 256 ticks of lane 0 of its input stream for each new code unit.
#pragma once
#include "engine/Inst.h"

class CInstGraph2 : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstGraph2"; }

    static constexpr WORD kTypeId = 231;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
