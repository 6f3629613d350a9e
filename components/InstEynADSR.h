// CInstEynADSR: a branch-free attack, decay, sustain and release envelope inside a Dyn group.
#pragma once
#include "components/InstEynBase.h"

class CInstEynADSR : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynADSR"; }

    static constexpr WORD kTypeId = 176;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
};
