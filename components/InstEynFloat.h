// CInstEynFloat: a Dyn group leaf that brings an event-side float value into the group.
#pragma once
#include "components/InstEynBase.h"

class CInstEynFloat : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynFloat"; }

    static constexpr WORD kTypeId = 167;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
};
