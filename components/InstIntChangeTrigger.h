// CInstIntChangeTrigger: fires when its integer input changes.
#pragma once
#include "engine/Inst.h"

class CInstIntChangeTrigger : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstIntChangeTrigger"; }

    static constexpr WORD kTypeId = 318;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Change filter: the input's integer, pulled with the event's stamp, is stored and fired
    // on (the event's sender and stamp) only when it differs from the last one.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // After load the input's integer (fresh stamp) is stored without firing.
    void InitValues() override;

    int m_lastInt = 0;
};
