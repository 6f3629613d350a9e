// CInstBSelString: one of two strings, chosen by a boolean input.
#pragma once
#include "engine/Inst.h"

class CInstBSelString : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstBSelString"; }

    static constexpr WORD kTypeId = 127;
    static constexpr int kSelectInput = 2;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Input 1's string when the select input is true, input 0's otherwise; read at every request.
    CString GetString(int index) override;
    // Only the select input fires output 0 (this component, the event's stamp): a new string at
    // a data input reaches consumers when they ask again.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
};
