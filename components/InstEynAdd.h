// CInstEynAdd: the lane-wise sum of two Dyn slots.
#pragma once
#include "components/InstEyn21.h"

// Supplies only the add instruction and its record type; CInstEyn21 does the loading, the storing
// and the decision to take part.
class CInstEynAdd : public CInstEyn21 {
public:
    using CInstEyn21::CInstEyn21;
    const char* GetClassName() const override { return "CInstEynAdd"; }

    static constexpr WORD kTypeId = 165;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void AssembleOp(CDynCode* unit, BYTE* buffer, int* position) override;
};
