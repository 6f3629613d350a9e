// CInstEynPower2: a Dyn group member that raises 2 to the power of each lane (for -1 to 1,
// through the x87 f2xm1). Its code comes before its input's, so it reads the input as the
// input stood before it computed in the tick, unless the input's code was already placed
// in the routine.
#pragma once
#include "components/InstEynOneInput.h"

class CInstEynPower2 : public CInstEynOneInput {
public:
    using CInstEynOneInput::CInstEynOneInput;
    const char* GetClassName() const override { return "CInstEynPower2"; }

    static constexpr WORD kTypeId = 326;
    // From the result slot: the result, work row A (2^x - 1), constant row B (1.0).
    static constexpr int kSlotBytes = 48;
    static constexpr int kRowA = 16;
    static constexpr int kRowB = 32;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    bool IsDynCompiledRight(int index) override;

protected:
    int SlotBytes() const override { return kSlotBytes; }
    bool NeedsLinkedInput() const override { return true; }
    bool CodeBeforeInput() const override { return true; }
    void CodePass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void DataPass(CDynCode* unit) override;
};
