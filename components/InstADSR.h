// CInstADSR: the voice envelope: a four-lane attack, decay, sustain and release stream.
#pragma once
#include "engine/Inst.h"

class CInstADSR : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstADSR"; }

    static constexpr WORD kTypeId = 39;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
