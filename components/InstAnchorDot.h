// CInstAnchorDot: a pass-through point of a stream link: its output answers what its input answers.
#pragma once
#include "engine/Inst.h"

class CInstAnchorDot : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstAnchorDot"; }

    static constexpr WORD kTypeId = 116;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
