// CInstLSwitchInt: the integer of whichever of its two inputs announced a value last.
#pragma once
#include "components/InstLSwitchBase.h"

class CInstLSwitchInt : public CInstLSwitchBase {
public:
    using CInstLSwitchBase::CInstLSwitchBase;
    const char* GetClassName() const override { return "CInstLSwitchInt"; }

    static constexpr WORD kTypeId = 136;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Passed on to the selected input, as every other request.
    int GetInt(UINT stamp, int index) override;
};
