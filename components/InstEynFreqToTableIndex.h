// CInstEynFreqToTableIndex: a Dyn group member that maps each lane's frequency bin (modulo 1,024)
// to the note number whose band-limited table suits it.
#pragma once
#include "components/InstEynBase.h"

class CInstEynFreqToTableIndex : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynFreqToTableIndex"; }

    static constexpr WORD kTypeId = 256;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    int m_inputSlot = kDynNoSlot;

protected:
    short Speed(UINT stamp) override;
    void SlotPass(UINT stamp, int* pNextSlot) override;
    void CodePass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void DataPass(CDynCode* unit) override;
};
