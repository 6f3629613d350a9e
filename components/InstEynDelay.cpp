#include "components/InstEynDelay.h"

#include "engine/InstInput.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/Global.h"

void CInstEynDelay::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynDelay::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
bool CInstEynDelay::IsDynCompiledRight(int) { return true; }

short CInstEynDelay::Speed(UINT stamp) { return GuardedInputSpeed(stamp, 1); }

void CInstEynDelay::SlotPass(UINT stamp, int* pNextSlot)
{
    if (InputSpeed(0) != -1)
        SlotsOfOneInput(stamp, pNextSlot, kSlotBytes, &m_inputSlot);
}

void CInstEynDelay::DataPass(CDynCode* unit)
{
    if (InputSpeed(0) == -1 || !TakeUnit(unit))
        return;
    PutLaneRow(unit, m_resultSlot, 0.0f);
    PutLaneRow(unit, m_resultSlot + kHeldRow, 0.0f);
    PassData(unit);
}

void CInstEynDelay::CodePass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (InputSpeed(0) != -1 && TakeCompile())
        PassCode(0, unit, buffer, pPosition);
}

void CInstEynDelay::EmitCopy(int from, int to, BYTE* buffer, int* pPosition)
{
    CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", from, buffer, pPosition);
    CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", to, buffer, pPosition);
}

// After the main body: the input of this tick into the held row.
void CInstEynDelay::EndPass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (InputSpeed(0) == -1 || m_bEndEmitted)
        return;
    m_bEndEmitted = true;
    if (CInstInput* in = GetInput(0))
        in->GetDynCodeEndLeft(unit, buffer, pPosition);
    EmitCopy(m_inputSlot, m_resultSlot + kHeldRow, buffer, pPosition);
}

// After every first end pass: the held row becomes the result the next tick reads.
void CInstEynDelay::End2Pass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (InputSpeed(0) == -1 || m_bEnd2Emitted)
        return;
    m_bEnd2Emitted = true;
    if (CInstInput* in = GetInput(0))
        in->GetDynCodeEnd2Left(unit, buffer, pPosition);
    EmitCopy(m_resultSlot + kHeldRow, m_resultSlot, buffer, pPosition);
}
