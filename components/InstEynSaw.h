// CInstEynSaw: a Dyn group member that reads the band-limited sawtooth of each lane's note
// (input 1, modulo 128) at its phase index (input 0, modulo 65,536). It reads zeros until a
// sawtooth oscillator of the process has built the note tables.
#pragma once
#include "components/InstEynBase.h"

class CInstEynSaw : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynSaw"; }

    static constexpr WORD kTypeId = 254;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    int m_inputSlot0 = kDynNoSlot;  // phase index
    int m_inputSlot1 = kDynNoSlot;  // note number

protected:
    CEynSpeedRule SpeedRule() const override;
    void SlotPass(UINT stamp, int* pNextSlot) override;
    void CodePass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void DataPass(CDynCode* unit) override;
    int* LayoutWord(int k) override;
};
