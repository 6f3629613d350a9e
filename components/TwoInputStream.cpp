/*
 * Combines two input streams into one for a code unit, or steps aside when only one input carries
 * a stream. A request first asks both inputs for their speed: with one stream the caller gets that
 * input's own closure, with two it gets the closure of a block that is built on the first request
 * for the unit. GetPointers and GetPointers2 take this path for the two kinds of unit, with a
 * build record each but one announcement record between them. A build must record its closure
 * before it asks the inputs, because a cycle of links can lead back here.
 */
#include "components/TwoInputStream.h"

#include <cstring>
#include "engine/Inst.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/codegen/DynCode.h"
#include "platform/MessageBox.h"

namespace {

short InputSpeed(CInst& owner, int input, UINT stamp)
{
    CInstInput* in = owner.GetInput(input);
    return in ? in->GetSpeedLeft(stamp) : short(-1);
}

void InputPointers(CInst& owner, int input, CDynCode* unit, DWORD* pCode, DWORD* pData)
{
    *pCode = 0;
    *pData = 0;
    if (CInstInput* in = owner.GetInput(input))
        in->GetPointersLeft(unit, pCode, pData);
}

void InputPointers2(CInst& owner, int input, CDynCode* unit, DWORD* pCode, DWORD* pData)
{
    *pCode = 0;
    *pData = 0;
    if (CInstInput* in = owner.GetInput(input))
        in->GetPointers2Left(unit, pCode, pData);
}

void Answer(const CBuildRecord& build, DWORD* pCode, DWORD* pData)
{
    if (pCode)
        *pCode = build.m_closure.code;
    if (pData)
        *pData = build.m_closure.data;
}

// Speed code 0 is a stream like any other; a negative code, such as the -1 of an unlinked input,
// means there is none.
bool HasStream(short speed) { return speed >= 0; }

}  // namespace

DWORD TwoInputRoutine(TwoInputOp op, int speed0, int speed1)
{
    using Routine = void (*)();
    // [operation][any, (2, 2), (2, 0), (0, 2), (0, 0)]
    static const Routine kRoutines[4][5] = {
        {&TwoInputAddTick, &TwoInputAddTick22, &TwoInputAddTick20, &TwoInputAddTick02, &TwoInputAddTick00},
        {&TwoInputMultTick, &TwoInputMultTick22, &TwoInputMultTick20, &TwoInputMultTick02, &TwoInputMultTick00},
        {&TwoInputMaxTick, &TwoInputMaxTick22, &TwoInputMaxTick20, &TwoInputMaxTick02, &TwoInputMaxTick00},
        {&TwoInputMinTick, &TwoInputMinTick22, &TwoInputMinTick20, &TwoInputMinTick02, &TwoInputMinTick00},
    };
    int pair = 0;
    // The sum follows the column order of the table: speeds (2, 0) give 1 + 0 + 1 = 2, the Tick20
    // column, and (0, 0) give 1 + 2 + 1 = 4. Any other code in either input, -1 included, leaves
    // column 0. The rows are indexed by the enum value, so they must stay in the order of
    // TwoInputOp.
    if ((speed0 == 0 || speed0 == 2) && (speed1 == 0 || speed1 == 2))
        pair = 1 + (speed0 == 0 ? 2 : 0) + (speed1 == 0 ? 1 : 0);
    return DWORD(reinterpret_cast<UINT_PTR>(kRoutines[int(op)][pair]));
}

DWORD MultX87Routine() { return DWORD(reinterpret_cast<UINT_PTR>(&MultX87Tick)); }

short CTwoInputStream::Speed(CInst& owner, UINT stamp)
{
    // Both inputs are asked with the caller's stamp, so the question stays within one pass. An
    // unlinked input counts as -1 and loses to any stream; two of them make the result -1.
    return m_speed.Get(stamp, [&] {
        const short speed0 = InputSpeed(owner, 0, stamp);
        const short speed1 = InputSpeed(owner, 1, stamp);
        return speed0 > speed1 ? speed0 : speed1;
    });
}

int CTwoInputStream::LinkedAlone(CInst& owner, const char* bothAbsentMessage)
{
    short speed0 = InputSpeed(owner, 0, TakePassStamp());
    short speed1 = InputSpeed(owner, 1, TakePassStamp());
    if (!HasStream(speed0) && !HasStream(speed1)) {
        AfxMessageBox(bothAbsentMessage, MB_OK);
        return -2;
    }
    if (!HasStream(speed0))
        return 1;
    if (!HasStream(speed1))
        return 0;
    return -1;
}

bool CTwoInputStream::HandOutAlone(CInst& owner, CDynCode* unit, DWORD* pCode, DWORD* pData,
                                   const char* bothAbsentMessage, InputPointersFn inputPointers)
{
    // This runs before the build record is looked at, so a unit that already has a block still
    // follows the present state of the links.
    int alone = LinkedAlone(owner, bothAbsentMessage);
    if (alone == -1)
        return false;
    // With -2 the caller's words are left untouched, yet the result is true, so no block is built.
    if (alone >= 0) {
        // The input pointer functions write through both pointers without a check, while the
        // caller may pass null for either one; the locals bridge the two.
        DWORD code = 0, data = 0;
        inputPointers(owner, alone, unit, &code, &data);
        if (pCode)
            *pCode = code;
        if (pData)
            *pData = data;
    }
    return true;
}

void CTwoInputStream::GetPointers(CInst& owner, CDynCode* unit, DWORD* pCode, DWORD* pData, TwoInputOp op,
                                  const char* bothAbsentMessage)
{
    if (!unit || HandOutAlone(owner, unit, pCode, pData, bothAbsentMessage, &InputPointers))
        return;
    if (!m_build.IsFor(unit->m_id))
        Build(owner, unit, op);
    Answer(m_build, pCode, pData);
}

void CTwoInputStream::Build(CInst& owner, CDynCode* unit, TwoInputOp op)
{
    BYTE* block = unit->CarveBlock(kTwoInputBlockBytes);
    if (!block) {
        // No room left in the unit: the consumer gets no stream for it.
        m_build.Set(unit->m_id, 0, 0);
        return;
    }
    // The routine is picked once the speeds are known; until then the record holds the
    // block, so that a path back into the component during the requests finds it.
    m_build.Set(unit->m_id, TwoInputRoutine(op, -1, -1), DWORD(reinterpret_cast<UINT_PTR>(block)));

    CCodeClosure input0, input1;
    InputPointers(owner, 0, unit, &input0.code, &input0.data);
    InputPointers(owner, 1, unit, &input1.code, &input1.data);

    InitStampRow(block);
    std::memset(block + kTwoInputResultRow, 0, kRowBytes);
    // A unit that never hears a note-on holds zeros for its per-voice inputs.
    std::memset(block + kTwoInputHeld0, 0, 2 * kRowBytes);
    PutClosure(block, kTwoInputClosure0, input0);
    PutClosure(block, kTwoInputClosure1, input1);
    const int speed0 = InputSpeed(owner, 0, TakePassStamp());
    const int speed1 = InputSpeed(owner, 1, TakePassStamp());
    PutBlockWord(block, kTwoInputSpeed0, DWORD(speed0));
    PutBlockWord(block, kTwoInputSpeed1, DWORD(speed1));
    // A path that came back during the input requests has already taken the general routine. That
    // routine reads the speed words, so they are stored in the block even when a routine made for
    // the pair is recorded here.
    m_build.m_closure.code = TwoInputRoutine(op, speed0, speed1);

    unit->AddTrigger(reinterpret_cast<DWORD*>(block + kTwoInputTrigger));
    unit->AppendLaneVariable(new CLaneVariable(reinterpret_cast<DWORD*>(block + kTwoInputResultRow), 0));
}

void CTwoInputStream::GetPointers2(CInst& owner, CDynCode* unit, DWORD* pCode, DWORD* pData,
                                   const char* bothAbsentMessage)
{
    if (!unit || HandOutAlone(owner, unit, pCode, pData, bothAbsentMessage, &InputPointers2))
        return;
    if (!m_build2.IsFor(unit->m_id))
        Build2(owner, unit);
    Answer(m_build2, pCode, pData);
}

void CTwoInputStream::Build2(CInst& owner, CDynCode* unit)
{
    // The single-voice kind keeps its blocks back to back without alignment; a block that
    // would pass the end of the area is refused like any other.
    if (unit->codeSize < 0 || unit->codeSize > kUnitDataBytes - kMultX87BlockBytes) {
        AfxMessageBox("CInstMult::GetPointers2Left> block passes the end of the data area", MB_OK);
        m_build2.Set(unit->m_id, 0, 0);
        return;
    }
    BYTE* block = unit->m_pData + unit->codeSize;
    // The fill level moves on before the inputs are asked, so that blocks they place in the same
    // area start behind this one.
    unit->codeSize += kMultX87BlockBytes;
    m_build2.Set(unit->m_id, MultX87Routine(), DWORD(reinterpret_cast<UINT_PTR>(block)));

    CCodeClosure input0, input1;
    InputPointers2(owner, 0, unit, &input0.code, &input0.data);
    InputPointers2(owner, 1, unit, &input1.code, &input1.data);
    PutBlockWord(block, kStampOffset, kNoStamp);
    PutBlockWord(block, kMultX87Result, 0);
    PutBlockWord(block, kMultX87Value0, 0);
    PutClosure(block, kMultX87Closure0, input0);
    PutClosure(block, kMultX87Closure1, input1);
}

void CTwoInputStream::Announce(CInst& owner, CDynCode* unit)
{
    // The unit is taken into the record before it travels on, so it stops here when it arrives
    // again through the other input or a cycle.
    if (!unit || !m_announce.TakeNew(unit->m_id))
        return;
    if (CInstOutput* out = owner.GetOutput(0))
        out->BuildCodeRight(unit);
}

void CTwoInputStream::Announce2(CInst& owner, CDynCode* unit)
{
    // The record is shared with Announce: a unit that went down the output by one of the two ways
    // is not sent by the other.
    if (!unit || !m_announce.TakeNew(unit->m_id))
        return;
    if (CInstOutput* out = owner.GetOutput(0))
        out->BuildCode2Right(unit);
}
