// CInstMinPoly: the lane-wise smaller of two poly streams.
#pragma once
#include "components/TwoInputStream.h"

// Shares its template with the larger-of-two and product streams; only the Min argument makes it
// pick the smaller value in each lane.
class CInstMinPoly : public CInstTwoInputStream<TwoInputOp::Min, kMultBothAbsent> {
public:
    using CInstTwoInputStream::CInstTwoInputStream;
    const char* GetClassName() const override { return "CInstMinPoly"; }

    static constexpr WORD kTypeId = 292;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
