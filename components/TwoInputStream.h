// The stream side that the two-input arithmetic components share: the speed of the pair,
// the hand-out of the one linked input when the other gives no stream, the 128-byte data
// block of the tick routines in TwoInputTick.S and the once-per-unit announcement.
#pragma once
#include <windows.h>
#include "components/StampedValue.h"
#include "components/StreamBlockLayouts.h"
#include "engine/Inst.h"
#include "engine/codegen/CodeContract.h"

class CDynCode;

// The blocks of the two-input routines and of the x87 product are laid out in
// StreamBlockLayouts.h.

// Per operation: the routine for any input speeds, then those for the speed pairs (2, 2),
// (2, 0), (0, 2) and (0, 0), which do not look at the speed codes.
#define TWO_INPUT_ROUTINE_SET(op) \
    void TwoInput##op##Tick(); void TwoInput##op##Tick22(); void TwoInput##op##Tick20(); \
    void TwoInput##op##Tick02(); void TwoInput##op##Tick00();
extern "C" {
TWO_INPUT_ROUTINE_SET(Add)
TWO_INPUT_ROUTINE_SET(Mult)
TWO_INPUT_ROUTINE_SET(Max)
TWO_INPUT_ROUTINE_SET(Min)
void MultX87Tick();
}
#undef TWO_INPUT_ROUTINE_SET

enum class TwoInputOp { Add, Mult, Max, Min };

// The entry address of the routine of the operation for inputs of these speed codes: one
// made for the pair where there is one, else the one that reads the codes every tick.
DWORD TwoInputRoutine(TwoInputOp op, int speed0, int speed1);
DWORD MultX87Routine();

class CTwoInputStream {
public:
    // The larger speed code of the two inputs, asked once per pass stamp; 2 before the
    // first pass, so a cycle back into the component ends.
    short Speed(CInst& owner, UINT stamp);
    // GetPointersLeft: both inputs without a stream show the message and answer nothing;
    // one of them without a stream hands out the other's closure; otherwise the block for
    // the unit is built once and its closure answered.
    void GetPointers(CInst& owner, CDynCode* unit, DWORD* pCode, DWORD* pData, TwoInputOp op,
                     const char* bothAbsentMessage);
    // The same for the single-voice kind of unit, with the x87 product.
    void GetPointers2(CInst& owner, CDynCode* unit, DWORD* pCode, DWORD* pData, const char* bothAbsentMessage);
    // BuildCodeRight and BuildCode2Right: the unit travels down output 0 once.
    void Announce(CInst& owner, CDynCode* unit);
    void Announce2(CInst& owner, CDynCode* unit);

    CBuildRecord m_build;
    CBuildRecord m_build2;
    CAnnounceRecord m_announce;  // one for both kinds of unit
    CStampedValue<short> m_speed{0xFFFFFFFFu, 2};

private:
    // Which input alone carries a stream (0 or 1), -1 for both, -2 for neither (message shown).
    int LinkedAlone(CInst& owner, const char* bothAbsentMessage);
    using InputPointersFn = void (*)(CInst& owner, int input, CDynCode* unit, DWORD* pCode, DWORD* pData);
    // The answer of both kinds of unit while an input gives no stream: true once answered
    // (nothing with the message shown, or the closure of the linked input, asked through
    // inputPointers); false when both give a stream and the block must answer.
    bool HandOutAlone(CInst& owner, CDynCode* unit, DWORD* pCode, DWORD* pData, const char* bothAbsentMessage,
                      InputPointersFn inputPointers);
    void Build(CInst& owner, CDynCode* unit, TwoInputOp op);
    void Build2(CInst& owner, CDynCode* unit);
};

// The texts shown when neither input of a two-input component gives a stream.
inline constexpr char kAddBothAbsent[] = "CInstAdd::GetPointersLeft> speed0==-1 speed1==-1";
inline constexpr char kMultBothAbsent[] = "CInstMult::GetPointersLeft> speed0==-1 speed1==-1";

// The base of the two-input components whose poly stream is kOp of their inputs: the
// speed, the hand-out and the announcement of the four-lane kind of unit go through
// m_stream, and kBothAbsent is shown when neither input gives a stream.
template <TwoInputOp kOp, const char* kBothAbsent>
class CInstTwoInputStream : public CInst {
public:
    using CInst::CInst;

    short GetSpeedLeft(UINT stamp, int) override { return m_stream.Speed(*this, stamp); }
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int) override
    {
        m_stream.GetPointers(*this, unit, pCode, pData, kOp, kBothAbsent);
    }
    void BuildCodeRight(CDynCode* unit, int) override { m_stream.Announce(*this, unit); }

    CTwoInputStream m_stream;
};
