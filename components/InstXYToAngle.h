// CInstXYToAngle: the angle of a point (x, y) in degrees, kept within half a turn of a reference angle.
#pragma once
#include "engine/Inst.h"

class CInstXYToAngle : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstXYToAngle"; }

    static constexpr WORD kTypeId = 35;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
