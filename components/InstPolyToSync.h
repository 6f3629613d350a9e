// CInstPolyToSync: a sync stream: per lane, whether a poly stream is not below a threshold.
#pragma once
#include "engine/Inst.h"

class CInstPolyToSync : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstPolyToSync"; }

    static constexpr WORD kTypeId = 311;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
