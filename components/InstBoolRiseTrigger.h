// CInstBoolRiseTrigger: fires when its boolean input turns true.
#pragma once
#include "components/InstBoolEdgeTrigger.h"

// Supplies the direction and the type id, while the base class reads and compares the input. After
// a stored false, a true reading fires.
class CInstBoolRiseTrigger : public CInstBoolEdgeTrigger {
public:
    using CInstBoolEdgeTrigger::CInstBoolEdgeTrigger;
    const char* GetClassName() const override { return "CInstBoolRiseTrigger"; }

    static constexpr WORD kTypeId = 319;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    bool FiresOn() const override { return true; }
};
