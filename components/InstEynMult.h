// CInstEynMult: the lane-wise product of two Dyn slots.
#pragma once
#include "components/InstEyn21.h"

class CInstEynMult : public CInstEyn21 {
public:
    using CInstEyn21::CInstEyn21;
    const char* GetClassName() const override { return "CInstEynMult"; }

    static constexpr WORD kTypeId = 166;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    // Supplies just the product step: lanes {1, 2, 3, 4} times {2, 2, 2, 2} leave {2, 4, 6, 8} in
    // xmm0.
    void AssembleOp(CDynCode* unit, BYTE* buffer, int* position) override;
};
