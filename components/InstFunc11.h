// CInstFunc11: the negation of its boolean input.
#pragma once
#include "engine/Inst.h"

class CInstFunc11 : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstFunc11"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
