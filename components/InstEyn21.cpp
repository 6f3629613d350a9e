/*
 * Runs the passes of a two-input operator only while both inputs give a stream, so that slots,
 * code and data agree on whether it takes part. The slot pass must come first: the code pass
 * loads, combines and stores through the offsets it leaves behind.
 */
#include "components/InstEyn21.h"

#include "engine/InstInput.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/Global.h"

CEynSpeedRule CInstEyn21::SpeedRule() const { return CEynSpeedRule{EynSpeedKind::Largest, 2}; }

bool CInstEyn21::BothLinked()
{
    const bool linked0 = InputSpeed(0) != -1;
    return InputSpeed(1) != -1 && linked0;
}

void CInstEyn21::SlotPass(UINT stamp, int* pNextSlot)
{
    if (!BothLinked() || !TakeSlots(stamp, pNextSlot, kRowBytes))
        return;
    PassSlots(stamp, pNextSlot);
    // Asked for after PassSlots, because the inputs have their offsets only then.
    m_inputSlot0 = InputSlot(0, pNextSlot);
    m_inputSlot1 = InputSlot(1, pNextSlot);
}

void CInstEyn21::CodePass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (!BothLinked() || !TakeCompile())
        return;
    PassCode(1, unit, buffer, pPosition);
    PassCode(0, unit, buffer, pPosition);
    // Loaded after both inputs' code, since that code may itself use xmm0.
    CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", m_inputSlot0, buffer, pPosition);
    AssembleOp(unit, buffer, pPosition);
    CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", m_resultSlot, buffer, pPosition);
}

void CInstEyn21::EndPass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (BothLinked())
        CInstEynBase::EndPass(unit, buffer, pPosition);
}

void CInstEyn21::End2Pass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (BothLinked())
        CInstEynBase::End2Pass(unit, buffer, pPosition);
}

void CInstEyn21::DataPass(CDynCode* unit)
{
    if (BothLinked())
        ResultRowData(unit);
}

int* CInstEyn21::LayoutWord(int k) { return k == 0 ? &m_inputSlot0 : &m_inputSlot1; }
