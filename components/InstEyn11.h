// CInstEyn11: the base of the one-input Dyn operators, which turn the slot of input 0 into
// their own slot with the instructions of AssembleOp. With input 0 giving no stream the
// operator takes no part in the group.
#pragma once
#include "components/InstEynOneInput.h"

class CInstEyn11 : public CInstEynOneInput {
public:
    using CInstEynOneInput::CInstEynOneInput;
    const char* GetClassName() const override { return "CInstEyn11"; }

    // Emits the operator's step on four lanes: xmm0 holds input 0 on entry and the result
    // on return.
    virtual void AssembleOp(CDynCode* unit, BYTE* buffer, int* position) = 0;

    int m_inputSlot1 = kDynNoSlot;  // a second operand's slot, as the two-input operators have; not read

protected:
    bool NeedsLinkedInput() const override { return true; }
    void EmitStep(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    int* LayoutWord(int k) override;
};
