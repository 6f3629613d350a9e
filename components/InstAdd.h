// CInstAdd: the sum of two inputs, for floats, integers, strings and poly streams.
#pragma once
#include "engine/Inst.h"

class CInstAdd : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstAdd"; }

    // The type the component serves, told by its record's key: the id that its record
    // saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
