// CInstTSwitch: a latch: takes its value input when its trigger input fires, and answers the
// latched boolean, string, integer or float.
#pragma once
#include "engine/Inst.h"

class CInstTSwitch : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstTSwitch"; }

    static constexpr int kValueInput = 0;
    static constexpr int kTriggerInput = 1;

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // At the trigger input: the value input is read as the type's kind of value (integers
    // and floats with a fresh stamp) and latched, then output 0 fires (this component, the
    // event's stamp). Events at the value input are ignored.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // The latched values, whatever the type; requests never pull.
    CString GetString(int index) override;
    bool GetBool(int index) override;
    int GetInt(UINT stamp, int index) override;
    float GetFloat(UINT stamp, int index) override;

    CString m_latchedString;
    bool m_latchedBool = false;
    int m_latchedInt = 0;
    float m_latchedFloat = 0.0f;

private:
    void Latch();
};
