// CInstConvIntToFloat: its integer input as a float value.
#pragma once
#include "engine/Inst.h"

class CInstConvIntToFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstConvIntToFloat"; }

    static constexpr WORD kTypeId = 161;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Input 0's integer, pulled with a fresh stamp.
    float GetFloat(UINT stamp, int index) override;
    // Relay: every event fires output 0 with the sender and stamp it came with.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
};
