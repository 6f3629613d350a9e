// CInstTSwitch: a latch: takes its value input when its trigger input fires, and answers the
// latched boolean, string, integer or float.
#pragma once
#include "engine/Inst.h"

class CInstTSwitch : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstTSwitch"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
