// CInstMultFloat: the product of two float values.
#pragma once
#include "engine/Inst.h"

class CInstMultFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMultFloat"; }

    static constexpr WORD kTypeId = 37;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // a x b; both pulled with the request's stamp, a first.
    float GetFloat(UINT stamp, int index) override;
    // Relay: every event fires output 0 with the sender and stamp it came with.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
};
