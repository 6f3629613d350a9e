// CInstBoolRiseTrigger: fires when its boolean input turns true.
#pragma once
#include "engine/Inst.h"

class CInstBoolRiseTrigger : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstBoolRiseTrigger"; }

    static constexpr WORD kTypeId = 319;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // The input's boolean is read; a change is stored, and a change to true fires output 0
    // with the event's sender and stamp.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // After load the input's boolean is stored without firing, so a value already set at
    // load gives no event.
    void InitValues() override;

    bool m_lastBool = false;
};
