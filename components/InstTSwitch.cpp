/*
 * Holds a value between trigger events. An event at the trigger input pulls the value input in the
 * kind that the type id selects, stores it in the matching field and then fires output 0, so a
 * listener that asks back during that event already reads the new value.
 */
#include "components/InstTSwitch.h"

#include "components/TypeRows.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

namespace {
const WORD kTSwitchBoolean = 124;
const WORD kTSwitchString = 125;
const WORD kTSwitchInt = 138;
const WORD kTSwitchFloat = 147;
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {kTSwitchBoolean, "TSwitchBoolean"},
    {kTSwitchString, "TSwitchString"},
    {kTSwitchInt, "TSwitchInt"},
    {kTSwitchFloat, "TSwitchFloat"},
};
const WORD kDefaultTypeId = kTSwitchBoolean;
}

WORD CInstTSwitch::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::IdOrKey, kDefaultTypeId);
}

void CInstTSwitch::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstTSwitch::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

void CInstTSwitch::Latch()
{
    CInstInput* in = GetInput(kValueInput);
    // One field is written per latch; the other three keep what they held, and their getters go on
    // returning that. An unlinked input latches an empty string, 0, 0.0 or false.
    switch (TypeId()) {
    case kTSwitchString: m_latchedString = in ? in->GetString() : CString(); break;
    case kTSwitchInt: m_latchedInt = in ? in->GetInt(TakePassStamp()) : 0; break;
    case kTSwitchFloat: m_latchedFloat = in ? in->GetFloat(TakePassStamp()) : 0.0f; break;
    default: m_latchedBool = in && in->GetBool(); break;
    }
}

void CInstTSwitch::TriggerId(CInst*, UINT stamp, int index)
{
    if (index != kTriggerInput)
        return;
    Latch();
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}

CString CInstTSwitch::GetString(int) { return m_latchedString; }
bool CInstTSwitch::GetBool(int) { return m_latchedBool; }
int CInstTSwitch::GetInt(UINT, int) { return m_latchedInt; }
float CInstTSwitch::GetFloat(UINT, int) { return m_latchedFloat; }
