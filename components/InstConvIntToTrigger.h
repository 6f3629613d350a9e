// CInstConvIntToTrigger: relays every event at its integer input as a trigger.
#pragma once
#include "engine/Inst.h"

class CInstConvIntToTrigger : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstConvIntToTrigger"; }

    static constexpr WORD kTypeId = 67;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Relay: every event fires output 0 with the sender and stamp it came with.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
};
