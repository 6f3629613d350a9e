// CInstBoolFallTrigger: fires when its boolean input turns false.
#pragma once
#include "components/InstBoolEdgeTrigger.h"

// Supplies the direction and the type id, while the base class reads and compares the input. After
// a stored true, a false reading fires.
class CInstBoolFallTrigger : public CInstBoolEdgeTrigger {
public:
    using CInstBoolEdgeTrigger::CInstBoolEdgeTrigger;
    const char* GetClassName() const override { return "CInstBoolFallTrigger"; }

    static constexpr WORD kTypeId = 320;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    bool FiresOn() const override { return false; }
};
