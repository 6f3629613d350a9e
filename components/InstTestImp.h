// CInstTestImp: a test source: on a trigger it makes a code unit and plays a unit impulse into it.
#pragma once
#include "engine/Inst.h"

class CInstTestImp : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstTestImp"; }

    static constexpr WORD kTypeId = 155;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
