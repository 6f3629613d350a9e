// CInstPolyToSync: a sync stream: per lane, whether a poly stream is not below a threshold.
#pragma once
#include "components/MaskStreams.h"

class CInstPolyToSync : public CInstMaskStream {
public:
    using CInstMaskStream::CInstMaskStream;
    const char* GetClassName() const override { return "CInstPolyToSync"; }

    static constexpr WORD kTypeId = 311;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    void Build(CDynCode* unit) override;
};
