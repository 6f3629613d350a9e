// CInstPTrigToPoly: a poly stream of 1.0 on the ticks of a trigger stream, 0.0 elsewhere.
#pragma once
#include "engine/Inst.h"

class CInstPTrigToPoly : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstPTrigToPoly"; }

    static constexpr WORD kTypeId = 314;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
