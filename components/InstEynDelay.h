// CInstEynDelay: a Dyn group member that delays four lanes by one tick, so a group may hold feedback.
#pragma once
#include "components/InstEynBase.h"

class CInstEynDelay : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynDelay"; }

    static constexpr WORD kTypeId = 170;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
};
