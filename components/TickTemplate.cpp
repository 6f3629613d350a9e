/*
 * Answers requests for a code unit's closure from a record kept for that unit, and sends a new
 * unit on down output 0. GetPointersLeft runs the derived Build when the record is for another
 * unit; a Build that starts with StartBlock can then ask its inputs through InputClosure and
 * InputSpeed, even across a cycle of links.
 */
#include "components/TickTemplate.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/codegen/DynCode.h"

void CInstTickTemplate::BuildCodeRight(CDynCode* unit, int)
{
    if (!unit || !m_announce.TakeNew(unit->m_id))
        return;
    if (CInstOutput* out = GetOutput(0))
        out->BuildCodeRight(unit);
}

void CInstTickTemplate::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    if (!unit)
        return;
    if (!m_build.IsFor(unit->m_id))
        Build(unit);
    m_build.HandOut(pCode, pData);
}

BYTE* CInstTickTemplate::StartBlock(CDynCode* unit, int n, void (*routine)(), bool sizeWarning)
{
    BYTE* block = unit->CarveBlock(n, sizeWarning);
    if (!block) {
        // The refusal is recorded under the unit's id too, so later requests get {0, 0} instead of
        // another attempt to carve.
        m_build.Set(unit->m_id, 0, 0);
        return nullptr;
    }
    m_build.Set(unit->m_id, RoutineAddress(routine), DWORD(reinterpret_cast<UINT_PTR>(block)));
    return block;
}

CCodeClosure CInstTickTemplate::InputClosure(CDynCode* unit, int index)
{
    CCodeClosure closure;
    if (CInstInput* in = GetInput(index))
        in->GetPointersLeft(unit, &closure.code, &closure.data);
    return closure;
}

short CInstTickTemplate::InputSpeed(int index)
{
    CInstInput* in = GetInput(index);
    return in ? in->GetSpeedLeft(TakePassStamp()) : short(-1);
}
