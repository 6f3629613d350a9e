// CInstMaxPoly: the lane-wise larger of two poly streams.
#pragma once
#include "components/TwoInputStream.h"

// The operation is fixed at compile time by the template argument; this class adds only a name, a
// type id and the record calls.
class CInstMaxPoly : public CInstTwoInputStream<TwoInputOp::Max, kMultBothAbsent> {
public:
    using CInstTwoInputStream::CInstTwoInputStream;
    const char* GetClassName() const override { return "CInstMaxPoly"; }

    static constexpr WORD kTypeId = 291;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
