// CInstSyncToPTrig: a trigger stream marking the ticks on which a sync stream starts to hold.
#pragma once
#include "engine/Inst.h"

class CInstSyncToPTrig : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstSyncToPTrig"; }

    static constexpr WORD kTypeId = 315;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
