// CInstEyn11: the base of the one-input Dyn operators, which turn the slot of input 0 into
// their own slot with the instructions of AssembleOp.
#pragma once
#include "components/InstEynBase.h"

class CInstEyn11 : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEyn11"; }

    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
    // Emits the operator's step on four lanes: xmm0 holds input 0 on entry and the result
    // on return.
    virtual void AssembleOp(CDynCode* unit, BYTE* buffer, int* position) = 0;

    int m_inputSlot0 = 0; // offsets of the inputs' result slots in the group block
    int m_inputSlot1 = 0;
};
