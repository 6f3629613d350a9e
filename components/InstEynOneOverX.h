// CInstEynOneOverX: the lane-wise reciprocal of a Dyn slot.
#pragma once
#include "components/InstEyn11.h"

class CInstEynOneOverX : public CInstEyn11 {
public:
    using CInstEyn11::CInstEyn11;
    const char* GetClassName() const override { return "CInstEynOneOverX"; }

    static constexpr WORD kTypeId = 187;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    // Works on xmm0 in place: a lane of 0.0 becomes an infinity with the zero's sign, and no
    // floating-point exception is raised.
    void AssembleOp(CDynCode* unit, BYTE* buffer, int* position) override;
};
