// CInstEynToInt: a Dyn group member that turns four float lanes into four integer lanes, in the
// processor's rounding mode (to nearest, ties to even).
#pragma once
#include "components/InstEynBase.h"

class CInstEynToInt : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynToInt"; }

    static constexpr WORD kTypeId = 168;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    int m_inputSlot = kDynNoSlot;

protected:
    short Speed(UINT stamp) override;
    void SlotPass(UINT stamp, int* pNextSlot) override;
    void CodePass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void DataPass(CDynCode* unit) override;
};
