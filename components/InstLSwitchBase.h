// CInstLSwitchBase: the base of the switches that follow whichever of their two inputs
// announced a value last. An event selects the input it arrived at, once per stamp, and
// fires output 0; requests pass on to the selected input.
#pragma once
#include "engine/Inst.h"

class CInstLSwitchBase : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstLSwitchBase"; }

    // Once per stamp: the input that received the event becomes the selected one, the
    // class takes what it keeps of it (OnSelected), and output 0 fires (this component,
    // the stamp).
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Passed on to the selected input: input 1 when it is selected, input 0 otherwise.
    bool GetBool(int index) override;
    CString GetString(int index) override;
    float GetFloat(UINT stamp, int index) override;

    BYTE m_selected = 0;
    UINT m_lastEventStamp = 0xFFFFFFFFu;

protected:
    // What the class keeps of the input just selected, before output 0 fires.
    virtual void OnSelected(int, UINT) {}
    CInstInput* SelectedInput();
};
