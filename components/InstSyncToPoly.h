// CInstSyncToPoly: a poly stream of 1.0 where a sync stream holds, 0.0 elsewhere.
#pragma once
#include "components/MaskStreams.h"

class CInstSyncToPoly : public CInstMaskStream {
public:
    using CInstMaskStream::CInstMaskStream;
    const char* GetClassName() const override { return "CInstSyncToPoly"; }

    static constexpr WORD kTypeId = 312;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    void Build(CDynCode* unit) override;
};
