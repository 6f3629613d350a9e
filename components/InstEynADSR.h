// CInstEynADSR: a branch-free attack, decay, sustain and release envelope inside a Dyn group.
// Lane masks select what each lane does in its stage; the stage row lies in the group block,
// where the unit's note-on, note-off and voice-end logic reads and writes it. A decaying or
// released lane falls by at least one ulp of its level per tick, so it always reaches its
// sustain level or ends.
#pragma once
#include "components/InstEynBase.h"

class CInstEynADSR : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynADSR"; }

    static constexpr WORD kTypeId = 176;

    // The member's 16 rows, from its result slot.
    static constexpr int kSlotBytes = 256;
    static constexpr int kLevelRow = 0x00;
    static constexpr int kAttackStepRow = 0x10;
    static constexpr int kDecayStepRow = 0x20;
    static constexpr int kSustainRow = 0x30;
    static constexpr int kReleaseStepRow = 0x40;  // negated
    static constexpr int kStageRow = 0x50;
    static constexpr int kOneRow = 0x60;
    static constexpr int kTwoRow = 0x70;
    static constexpr int kStageStepRow = 0x80;    // 1.0
    static constexpr int kThreeRow = 0x90;
    static constexpr int kFourRow = 0xA0;
    static constexpr int kFiveRow = 0xB0;
    static constexpr int kZeroRow = 0xC0;
    static constexpr int kExponentRow = 0xD0;       // the exponent bits of a float
    static constexpr int kMinusUlpScaleRow = 0xE0;  // -2^-23: a float's exponent part to minus its ulp
    static constexpr int kUlpScaleRow = 0xF0;       // 2^-23: a float's exponent part to its ulp

    // The four steps and the sustain level of a unit, from its inputs' values.
    struct CSteps {
        float attack, decay, sustain, release;
    };
    static CSteps StepsFor(float attack, float decay, float sustain, float release);

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    CEynSpeedRule SpeedRule() const override;
    void SlotPass(UINT stamp, int* pNextSlot) override;
    void CodePass(CDynCode* unit, BYTE* buffer, int* pPosition) override;
    void DataPass(CDynCode* unit) override;

private:
    void EmitStageMask(const char* load, const char* compare, const char* both, int lowRow, int highRow,
                       BYTE* buffer, int* pPosition);
    void EmitTransition(int limitRow, int predicate, const char* stageMask, BYTE* buffer, int* pPosition);
};
