// CInstEynDelay: a Dyn group member that delays four lanes by one tick, so a group may hold
// feedback. Its copies run in the end passes, after the whole main body of the routine. It
// emits nothing in the body; its code pass is its input's. A loop through it computes each
// of its members after its inputs wherever the body enters the loop (CEynCodeOrder).
#pragma once
#include "components/InstEynOneInput.h"

class CInstEynDelay : public CInstEynOneInput {
public:
    using CInstEynOneInput::CInstEynOneInput;
    const char* GetClassName() const override { return "CInstEynDelay"; }

    static constexpr WORD kTypeId = 170;
    // From the result slot: the result (the input of the tick before), the held value.
    static constexpr int kSlotBytes = 32;
    static constexpr int kHeldRow = 16;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    bool IsDynCompiledRight(int index) override;

protected:
    int SlotBytes() const override { return kSlotBytes; }
    bool NeedsLinkedInput() const override { return true; }
    bool CodeBeforeInput() const override { return true; }
    void EndPass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void End2Pass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void DataPass(CDynCode* unit) override;

private:
    void EmitCopy(int from, int to, BYTE* buffer, int* pPosition);
};
