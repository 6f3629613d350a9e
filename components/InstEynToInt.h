// CInstEynToInt: a Dyn group member that turns four float lanes into four integer lanes.
#pragma once
#include "components/InstEynBase.h"

class CInstEynToInt : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynToInt"; }

    static constexpr WORD kTypeId = 168;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
};
