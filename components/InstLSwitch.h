// CInstLSwitch: the boolean, float or string of whichever of its two inputs announced a value last.
#pragma once
#include "engine/Inst.h"

class CInstLSwitch : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstLSwitch"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Once per stamp: the input that received the event becomes the selected one, its
    // integer is latched (inputs 0 and 1), and output 0 fires (this component, the stamp).
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Passed on to the selected input: input 1 when it is selected, input 0 otherwise.
    bool GetBool(int index) override;
    CString GetString(int index) override;
    float GetFloat(UINT stamp, int index) override;
    // The latched integer.
    int GetInt(UINT stamp, int index) override;

    BYTE m_selected = 0;
    UINT m_lastEventStamp = 0xFFFFFFFFu;
    int m_latchedInt = 0;

private:
    CInstInput* SelectedInput();
};
