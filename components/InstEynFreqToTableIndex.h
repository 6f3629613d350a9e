// CInstEynFreqToTableIndex: a Dyn group member that maps a frequency bin to a note number.
#pragma once
#include "components/InstEynBase.h"

class CInstEynFreqToTableIndex : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynFreqToTableIndex"; }

    static constexpr WORD kTypeId = 256;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
};
