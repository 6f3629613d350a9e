// CInstEynIn: the entry of a Dyn group: calls an ordinary poly stream each tick and keeps its four
// lanes in its slot. Its input's producer belongs to another routine, which builds and ends by
// itself, so the group's passes stop here.
#pragma once
#include "components/InstEynBase.h"

class CInstEynIn : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynIn"; }

    static constexpr WORD kTypeId = 163;
    // From the result slot: the four lanes, then the input's closure {code, data}.
    static constexpr int kSlotBytes = 32;
    static constexpr int kCodeCell = 16;
    static constexpr int kDataCell = 20;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    int m_codeCell = kDynNoSlot;  // offsets of the input's closure in the group block
    int m_dataCell = kDynNoSlot;

protected:
    CEynSpeedRule SpeedRule() const override;
    void DataStartPass(UINT stamp, int dataStart) override;
    void SlotPass(UINT stamp, int* pNextSlot) override;
    void CodePass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void EndPass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void End2Pass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void DataPass(CDynCode* unit) override;
    int* LayoutWord(int k) override;
};
