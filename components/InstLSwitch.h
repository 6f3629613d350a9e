// CInstLSwitch: the boolean, float or string of whichever of its two inputs announced a value last.
#pragma once
#include "components/InstLSwitchBase.h"

class CInstLSwitch : public CInstLSwitchBase {
public:
    using CInstLSwitchBase::CInstLSwitchBase;
    const char* GetClassName() const override { return "CInstLSwitch"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // The integer latched when input 0 or 1 was selected.
    int GetInt(UINT stamp, int index) override;

    int m_latchedInt = 0;

protected:
    void OnSelected(int index, UINT stamp) override;
};
