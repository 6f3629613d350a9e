// CInstMinus: minus its float input.
#pragma once
#include "components/Inst11.h"

class CInstMinus : public CInst11 {
public:
    using CInst11::CInst11;
    const char* GetClassName() const override { return "CInstMinus"; }

    // The type the component serves, told by its record's key: the id that its record
    // saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
