/*
 * Puts the slot, code and data passes behind the same TakesPart test, so a member that took no
 * slot emits no step and writes no row.
 */
#include "components/InstEynOneInput.h"

void CInstEynOneInput::EmitStep(CDynCode*, BYTE*, int*) {}

bool CInstEynOneInput::TakesPart() { return !NeedsLinkedInput() || InputSpeed(0) != -1; }

CEynSpeedRule CInstEynOneInput::SpeedRule() const { return CEynSpeedRule{EynSpeedKind::Largest, 1}; }

void CInstEynOneInput::SlotPass(UINT stamp, int* pNextSlot)
{
    if (TakesPart())
        SlotsOfOneInput(stamp, pNextSlot, SlotBytes(), &m_inputSlot);
}

void CInstEynOneInput::CodePass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    // TakeCompile comes before the input's code, so a loop or second reader adds no second copy.
    if (!TakesPart() || !TakeCompile())
        return;
    PassCode(0, unit, buffer, pPosition);
    EmitStep(unit, buffer, pPosition);
}

int* CInstEynOneInput::LayoutWord(int k) { return k == 0 ? &m_inputSlot : nullptr; }

void CInstEynOneInput::DataPass(CDynCode* unit)
{
    if (TakesPart())
        ResultRowData(unit);
}
