// CInstEyn21: the base of the two-input Dyn operators, which combine the slots of inputs 0
// and 1 into their own slot with the instructions of AssembleOp.
#pragma once
#include "components/InstEynBase.h"

class CInstEyn21 : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEyn21"; }

    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
    // Emits the operator's step on four lanes: xmm0 holds input 0 on entry, input 1 lies
    // at m_inputSlot1, and xmm0 holds the result on return.
    virtual void AssembleOp(CDynCode* unit, BYTE* buffer, int* position) = 0;

    int m_inputSlot0 = 0; // offsets of the inputs' result slots in the group block
    int m_inputSlot1 = 0;
};
