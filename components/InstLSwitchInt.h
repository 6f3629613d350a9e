// CInstLSwitchInt: the integer of whichever of its two inputs announced a value last.
#pragma once
#include "engine/Inst.h"

class CInstLSwitchInt : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstLSwitchInt"; }

    static constexpr WORD kTypeId = 136;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Once per stamp: the input that received the event becomes the selected one, and
    // output 0 fires (this component, the stamp).
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Passed on to the selected input (input 1 when it is selected, input 0 otherwise).
    int GetInt(UINT stamp, int index) override;
    bool GetBool(int index) override;
    CString GetString(int index) override;
    float GetFloat(UINT stamp, int index) override;

    BYTE m_selected = 0;
    UINT m_lastEventStamp = 0xFFFFFFFFu;

private:
    CInstInput* SelectedInput();
};
