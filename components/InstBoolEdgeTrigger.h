// CInstBoolEdgeTrigger: the base of the triggers that fire when their boolean input turns
// to the value the class names (FiresOn).
#pragma once
#include "engine/Inst.h"

class CInstBoolEdgeTrigger : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstBoolEdgeTrigger"; }

    // The input's boolean is read; a change is stored, and a change to FiresOn() fires
    // output 0 with the event's sender and stamp.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // After load the input's boolean is stored without firing, so a value already set at
    // load gives no event.
    void InitValues() override;

    bool m_lastBool = false;

protected:
    virtual bool FiresOn() const = 0;

private:
    bool ReadInput();
};
