// CInstMult: the product of two inputs, for mono streams, anchor streams and floats.
#pragma once
#include "engine/Inst.h"

class CInstMult : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMult"; }

    // The type the component serves, told by its record's key: the id that its record
    // saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
