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

    // Input 0's float, pulled with a fresh stamp, truncated toward zero; a NaN or a float
    // outside the signed 32-bit range gives -2147483648.
    int GetInt(UINT stamp, int index) override;
    // Relay: every event fires output 0 with the sender and stamp it came with.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
};
