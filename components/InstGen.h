// CInstGen: the four-voice stream oscillators: a sine read from the sine table, or a band-limited
// sawtooth read from the note tables.
#pragma once
#include "engine/Inst.h"

class CInstGen : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstGen"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
