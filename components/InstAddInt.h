// CInstAddInt: the sum of two integer values.
#pragma once
#include "engine/Inst.h"

class CInstAddInt : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstAddInt"; }

    static constexpr WORD kTypeId = 243;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // a + b, both pulled with the request's stamp, a first; wraps around in 32 bits.
    int GetInt(UINT stamp, int index) override;
    // Relay: every event fires output 0 with the sender and stamp it came with.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
};
