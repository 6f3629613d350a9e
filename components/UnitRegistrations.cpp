/*
 * Keeps a list, without duplicates, of the code units an owner has joined, so that the tie can be
 * ended from the unit's side or the owner's.
 */
#include "components/UnitRegistrations.h"

#include "engine/codegen/DynCode.h"

void CUnitRegistrations::Register(CDynCode* unit, CInst* owner)
{
    if (!unit)
        return;
    unit->AddModule(owner);
    if (!Holds(unit))
        m_units.Add(unit);
}

void CUnitRegistrations::Forget(CDynCode* unit)
{
    // Walking backwards keeps the indexes still to be visited valid after a removal.
    for (int i = m_units.GetSize() - 1; i >= 0; --i)
        if (m_units.GetAt(i) == unit)
            m_units.RemoveAt(i);
}

void CUnitRegistrations::LeaveAll(CInst* owner)
{
    while (!m_units.IsEmpty()) {
        CDynCode* unit = m_units.GetAt(0);
        // The entry goes first, so a Forget during RemoveModule finds nothing left to remove.
        m_units.RemoveAt(0);
        unit->RemoveModule(owner);
    }
}

void CUnitRegistrations::ReleaseAll(CInst* owner)
{
    while (!m_units.IsEmpty()) {
        CDynCode* unit = m_units.GetAt(0);
        m_units.RemoveAt(0);
        unit->RemoveModule(owner);
        // Release comes last, since the unit may not exist afterwards.
        unit->Release();
    }
}

bool CUnitRegistrations::Holds(const CDynCode* unit) const
{
    for (int i = 0; i < m_units.GetSize(); ++i)
        if (m_units.GetAt(i) == unit)
            return true;
    return false;
}
