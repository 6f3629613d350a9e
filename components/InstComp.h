// CInstComp: whether two strings, or two integers, are equal.
#pragma once
#include "engine/Inst.h"

class CInstComp : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstComp"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // CompString: the two strings are equal byte for byte. CompInt: the two integers, each
    // pulled with a fresh stamp, a first, are equal.
    bool GetBool(int index) override;
    // Own relay: every event fires output 0 with this component as sender and the event's stamp.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
};
