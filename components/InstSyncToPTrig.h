// CInstSyncToPTrig: a trigger stream marking the ticks on which a sync stream starts to hold.
#pragma once
#include "components/MaskStreams.h"

class CInstSyncToPTrig : public CInstMaskStream {
public:
    using CInstMaskStream::CInstMaskStream;
    const char* GetClassName() const override { return "CInstSyncToPTrig"; }

    static constexpr WORD kTypeId = 315;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    void Build(CDynCode* unit) override;
};
