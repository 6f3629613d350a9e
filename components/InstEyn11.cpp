/*
 * Wraps the operator's instructions between a load of the input row and a store to the result row,
 * both through xmm0.
 */
#include "components/InstEyn11.h"

#include "engine/codegen/Global.h"

int* CInstEyn11::LayoutWord(int k) { return k == 1 ? &m_inputSlot1 : CInstEynOneInput::LayoutWord(k); }

void CInstEyn11::EmitStep(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", m_inputSlot, buffer, pPosition);
    AssembleOp(unit, buffer, pPosition);
    CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", m_resultSlot, buffer, pPosition);
}
