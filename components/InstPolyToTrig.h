// CInstPolyToTrig: a trigger stream: per lane, the tick on which a poly stream rises to a threshold.
#pragma once
#include "components/MaskStreams.h"

class CInstPolyToTrig : public CInstMaskStream {
public:
    using CInstMaskStream::CInstMaskStream;
    const char* GetClassName() const override { return "CInstPolyToTrig"; }

    static constexpr WORD kTypeId = 313;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    void Build(CDynCode* unit) override;
};
