#include "components/InstEyn11.h"

#include "engine/codegen/CodeContract.h"
#include "engine/codegen/Global.h"

short CInstEyn11::Speed(UINT stamp) { return GuardedInputSpeed(stamp, 1); }

void CInstEyn11::SlotPass(UINT stamp, int* pNextSlot)
{
    if (InputSpeed(0) != -1)
        SlotsOfOneInput(stamp, pNextSlot, kRowBytes, &m_inputSlot0);
}

void CInstEyn11::CodePass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (InputSpeed(0) == -1 || !TakeCompile())
        return;
    PassCode(0, unit, buffer, pPosition);
    CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", m_inputSlot0, buffer, pPosition);
    AssembleOp(unit, buffer, pPosition);
    CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", m_resultSlot, buffer, pPosition);
}

void CInstEyn11::DataPass(CDynCode* unit)
{
    if (InputSpeed(0) != -1)
        ResultRowData(unit);
}
