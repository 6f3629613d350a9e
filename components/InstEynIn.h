// CInstEynIn: the entry of a Dyn group: calls an ordinary poly stream each tick and keeps its four
// lanes in its slot.
#pragma once
#include "components/InstEynBase.h"

class CInstEynIn : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynIn"; }

    static constexpr WORD kTypeId = 163;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
};
