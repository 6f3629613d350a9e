// CInstPolyToTrig: a trigger stream: per lane, the tick on which a poly stream rises to a threshold.
#pragma once
#include "engine/Inst.h"

class CInstPolyToTrig : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstPolyToTrig"; }

    static constexpr WORD kTypeId = 313;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
