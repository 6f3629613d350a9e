// CInstConv: the generic converter: changes the kind of a value or event (numbers to text,
// values to triggers, MIDI to controller values, names to colours, floats to an area, mouse
// traffic to triggers), as its type says.
#pragma once
#include "engine/Inst.h"

class CInstConv : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstConv"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
