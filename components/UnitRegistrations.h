// The code units a component has registered with (CDynCode::AddModule). A unit that is
// released is forgotten; a component destroyed before its units leaves each one, so that
// no unit tells a component that no longer exists.
#pragma once
#include "platform/Arrays.h"

class CDynCode;
class CInst;

class CUnitRegistrations {
public:
    // Registers the owner with the unit (once more each call, as the unit counts them)
    // and remembers the unit once.
    void Register(CDynCode* unit, CInst* owner);
    // The unit is being released: forget it.
    void Forget(CDynCode* unit);
    // Leaves every unit still remembered and forgets them all.
    void LeaveAll(CInst* owner);
    // Leaves every unit still remembered and releases it (the units the owner keeps alive).
    void ReleaseAll(CInst* owner);
    bool Holds(const CDynCode* unit) const;
    int GetSize() const { return m_units.GetSize(); }

private:
    CArrayOf<CDynCode*> m_units;
};
