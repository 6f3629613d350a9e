// CInstXInHelp: a help input: a trigger output that never fires.
#pragma once
#include "engine/Inst.h"

class CInstXInHelp : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstXInHelp"; }

    static constexpr WORD kTypeId = 195;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
