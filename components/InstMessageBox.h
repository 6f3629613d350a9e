// CInstMessageBox: a message box that a schematic may hold; it answers no request and fires
// no event.
#pragma once
#include "engine/Inst.h"

class CInstMessageBox : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMessageBox"; }

    static constexpr WORD kTypeId = 55;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
