// CInstMultPoly: the lane-wise product of two poly streams.
#pragma once
#include "components/TwoInputStream.h"

// Has the same template arguments as CInstMult but none of its float, event or mono handling; only
// the stream product is inherited.
class CInstMultPoly : public CInstTwoInputStream<TwoInputOp::Mult, kMultBothAbsent> {
public:
    using CInstTwoInputStream::CInstTwoInputStream;
    const char* GetClassName() const override { return "CInstMultPoly"; }

    static constexpr WORD kTypeId = 45;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
