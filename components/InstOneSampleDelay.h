// CInstOneSampleDelay: a four-lane stream that answers its input of the previous tick, which
// breaks a feedback loop.
#pragma once
#include "engine/Inst.h"

class CInstOneSampleDelay : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstOneSampleDelay"; }

    // The type the component serves, told by its record's key: the id that its record
    // saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
