// CInstEyn11: the base of the one-input Dyn operators, which turn the slot of input 0 into
// their own slot with the instructions of AssembleOp. With input 0 giving no stream the
// operator takes no part in the group.
#pragma once
#include "components/InstEynBase.h"

class CInstEyn11 : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEyn11"; }

    // Emits the operator's step on four lanes: xmm0 holds input 0 on entry and the result
    // on return.
    virtual void AssembleOp(CDynCode* unit, BYTE* buffer, int* position) = 0;

    int m_inputSlot0 = kDynNoSlot; // offsets of the inputs' result slots in the group block
    int m_inputSlot1 = kDynNoSlot;

protected:
    short Speed(UINT stamp) override;
    void SlotPass(UINT stamp, int* pNextSlot) override;
    void CodePass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void DataPass(CDynCode* unit) override;
};
