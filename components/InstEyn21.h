// CInstEyn21: the base of the two-input Dyn operators, which combine the slots of inputs 0
// and 1 into their own slot with the instructions of AssembleOp. The operator answers the
// larger of its inputs' speeds (-1 only when both answer -1), but takes part in the group
// (slot, code, data) only when each input, asked with a fresh stamp, gives a stream: a
// consumer of one that takes no part reads a row of zeros for it.
#pragma once
#include "components/InstEynBase.h"

class CInstEyn21 : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEyn21"; }

    // Emits the operator's step on four lanes: xmm0 holds input 0 on entry, input 1 lies
    // at m_inputSlot1, and xmm0 holds the result on return.
    virtual void AssembleOp(CDynCode* unit, BYTE* buffer, int* position) = 0;

    int m_inputSlot0 = kDynNoSlot; // offsets of the inputs' result slots in the group block
    int m_inputSlot1 = kDynNoSlot;

protected:
    CEynSpeedRule SpeedRule() const override;
    void SlotPass(UINT stamp, int* pNextSlot) override;
    void CodePass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void EndPass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void End2Pass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void DataPass(CDynCode* unit) override;
    int* LayoutWord(int k) override;

private:
    // Both inputs give a stream, each asked with a fresh stamp.
    bool BothLinked();
};
