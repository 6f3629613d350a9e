// CInstFloatToInt: its float input truncated toward zero, as an integer value.
#pragma once
#include "engine/Inst.h"

class CInstFloatToInt : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstFloatToInt"; }

    static constexpr WORD kTypeId = 197;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Input 0's float, pulled with a fresh stamp, truncated toward zero; NaN gives 0 and a
    // float beyond the integer range the nearest bound.
    int GetInt(UINT stamp, int index) override;
    // Relay: every event fires output 0 with the sender and stamp it came with.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
};
