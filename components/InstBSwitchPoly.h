// CInstBSwitchPoly: passes a poly stream on while its boolean input is true, and nothing
// otherwise. It decides when a unit's code is built: a later change of the boolean reaches
// only the units built after it.
#pragma once
#include "components/InstStreamPassThrough.h"

class CInstBSwitchPoly : public CInstStreamPassThrough {
public:
    using CInstStreamPassThrough::CInstStreamPassThrough;
    const char* GetClassName() const override { return "CInstBSwitchPoly"; }

    static constexpr WORD kTypeId = 130;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    // The boolean of input 1; false without a link. Switched off, the component answers
    // no stream and passes no announcement on.
    bool IsOn() override;
};
