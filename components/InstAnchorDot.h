// CInstAnchorDot: a pass-through point of a stream link: its output answers what its input
// answers, for the same unit and pass stamp, and every unit announced at its input travels
// on.
#pragma once
#include "components/InstStreamPassThrough.h"

class CInstAnchorDot : public CInstStreamPassThrough {
public:
    using CInstStreamPassThrough::CInstStreamPassThrough;
    const char* GetClassName() const override { return "CInstAnchorDot"; }

    static constexpr WORD kTypeId = 116;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    float GetValueLeft(CDynCode* unit, UINT stamp, int index) override;
};
