/*
 * Moves a value through two rows: the first end pass saves the input in the held row, and the
 * second moves it into the result. Because of the split, a delay that reads another delay's result
 * copies it before it changes, so two in a row lag two ticks.
 */
#include "components/InstEynDelay.h"

#include "engine/InstInput.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/Global.h"

void CInstEynDelay::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynDelay::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
bool CInstEynDelay::IsDynCompiledRight(int) { return true; }

void CInstEynDelay::DataPass(CDynCode* unit)
{
    // TakeUnit marks the unit before PassData reaches the input, so a feedback loop that returns
    // here stops.
    if (!TakesPart() || !TakeUnit(unit))
        return;
    PutLaneRow(unit, m_resultSlot, 0.0f);
    PutLaneRow(unit, m_resultSlot + kHeldRow, 0.0f);
    PassData(unit);
}

void CInstEynDelay::EmitCopy(int from, int to, BYTE* buffer, int* pPosition)
{
    // movaps needs 16-byte alignment, so both rows must lie on such boundaries.
    CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", from, buffer, pPosition);
    CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", to, buffer, pPosition);
}

// After the main body: the input of this tick into the held row.
void CInstEynDelay::EndPass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (!TakesPart() || m_bEndEmitted)
        return;
    // Set before the input is asked, which ends a loop's walk here.
    m_bEndEmitted = true;
    if (CInstInput* in = GetInput(0))
        in->GetDynCodeEndLeft(unit, buffer, pPosition);
    EmitCopy(m_inputSlot, m_resultSlot + kHeldRow, buffer, pPosition);
}

// After every first end pass: the held row becomes the result the next tick reads.
void CInstEynDelay::End2Pass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (!TakesPart() || m_bEnd2Emitted)
        return;
    m_bEnd2Emitted = true;
    if (CInstInput* in = GetInput(0))
        in->GetDynCodeEnd2Left(unit, buffer, pPosition);
    EmitCopy(m_resultSlot + kHeldRow, m_resultSlot, buffer, pPosition);
}
