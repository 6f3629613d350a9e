/*
 * Emits code that raises 2 to the power of four lanes, and lays out the rows that this code works
 * on. The input row is copied to row A, each lane there becomes 2^x - 1, and adding the ones of
 * row B gives the result row. DataPass must fill row B in the unit's block, because the emitted
 * code only reads it.
 */
#include "components/InstEynPower2.h"

#include "engine/codegen/CodeContract.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/Global.h"

void CInstEynPower2::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynPower2::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
bool CInstEynPower2::IsDynCompiledRight(int) { return true; }

void CInstEynPower2::CodePass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    if (!TakesPart() || !TakeCompile())
        return;
    const int rowA = m_resultSlot + kRowA;
    CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", m_inputSlot, buffer, pPosition);
    CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", rowA, buffer, pPosition);
    // Per lane, on the x87 stack: st0 = 2^st0 - 1, back into row A.
    for (int k = 0; k < kRowBytes; k += 4) {
        // The displacement is written lowest byte first, as x86 expects: a = 0x120 goes out as 20
        // 01 00 00.
        const DWORD a = DWORD(rowA + k);
        const BYTE bytes[] = {
            0xD9, 0x85, BYTE(a), BYTE(a >> 8), BYTE(a >> 16), BYTE(a >> 24),  // fld dword [ebp+a]
            0xD9, 0xF0,                                                       // f2xm1
            0xD9, 0x9D, BYTE(a), BYTE(a >> 8), BYTE(a >> 16), BYTE(a >> 24),  // fstp dword [ebp+a]
        };
        CGlobal::WriteRaw(bytes, sizeof bytes, buffer, pPosition);
    }
    // Adds back the 1 that f2xm1 leaves out: x = 0.5 gives about 0.4142 in row A and 1.4142 in the
    // result.
    CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", rowA, buffer, pPosition);
    CGlobal::Assemble1("addps xmm0,dword ptr[ebp+i1]", m_resultSlot + kRowB, buffer, pPosition);
    CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", m_resultSlot, buffer, pPosition);
    PassCode(0, unit, buffer, pPosition);
}

void CInstEynPower2::DataPass(CDynCode* unit)
{
    if (!TakesPart() || !TakeUnit(unit))
        return;
    PutLaneRow(unit, m_resultSlot, 0.0f);
    PutRow(unit, m_resultSlot + kRowA, 0.0f);
    PutLaneRow(unit, m_resultSlot + kRowB, 1.0f);
    unit->AddLaneVariable(reinterpret_cast<DWORD*>(Block(unit) + m_resultSlot + kRowA), 0, 1);
    PassData(unit);
}
