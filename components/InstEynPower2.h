// CInstEynPower2: a Dyn group member that raises two to the power of each lane.
#pragma once
#include "components/InstEynBase.h"

class CInstEynPower2 : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynPower2"; }

    static constexpr WORD kTypeId = 326;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
};
