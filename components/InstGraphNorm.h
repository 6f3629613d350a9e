// CInstGraphNorm: its input graph rescaled to the range 0 to 1, computed on a worker thread.
#pragma once
#include "engine/Inst.h"

class CInstGraphNorm : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstGraphNorm"; }

    static constexpr WORD kTypeId = 186;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
