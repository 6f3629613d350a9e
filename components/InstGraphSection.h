// CInstGraphSection: a stretch of its input graph, from a start index for a length.
#pragma once
#include "engine/Inst.h"

class CInstGraphSection : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstGraphSection"; }

    static constexpr WORD kTypeId = 255;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
