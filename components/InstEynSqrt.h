// CInstEynSqrt: the lane-wise square root of a Dyn slot.
#pragma once
#include "components/InstEyn11.h"

class CInstEynSqrt : public CInstEyn11 {
public:
    using CInstEyn11::CInstEyn11;
    const char* GetClassName() const override { return "CInstEynSqrt"; }

    static constexpr WORD kTypeId = 175;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void AssembleOp(CDynCode* unit, BYTE* buffer, int* position) override;
};
