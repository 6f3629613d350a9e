// CInstLSwitch: the boolean, float or string of whichever of its two inputs announced a value last.
#pragma once
#include "engine/Inst.h"

class CInstLSwitch : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstLSwitch"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
