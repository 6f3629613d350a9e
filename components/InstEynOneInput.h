// CInstEynOneInput: the base of the Dyn members that compute from input 0 alone. It answers
// input 0's speed, takes its slot of SlotBytes() once per slot-pass stamp and notes input 0's
// slot, and by default emits its step after input 0's code and zeroes its result row.
// A member whose NeedsLinkedInput() is true takes no part in the group (no slot, code or
// data) while input 0 gives no stream; the others read a row of zeros for it.
#pragma once
#include "components/InstEynBase.h"
#include "engine/codegen/CodeContract.h"

class CInstEynOneInput : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynOneInput"; }

    int m_inputSlot = kDynNoSlot;  // offset of input 0's result slot in the group block

protected:
    // The bytes of the member's slot, from its result row on.
    virtual int SlotBytes() const { return kRowBytes; }
    virtual bool NeedsLinkedInput() const { return false; }
    // The member's own instructions, emitted once after input 0's code.
    virtual void EmitStep(CDynCode* unit, BYTE* buffer, int* pPosition);

    // Whether the member takes part in the group's passes now.
    bool TakesPart();

    CEynSpeedRule SpeedRule() const override;
    void SlotPass(UINT stamp, int* pNextSlot) override;
    void CodePass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void DataPass(CDynCode* unit) override;
    int* LayoutWord(int k) override;
};
