// CInstEynSaw: a Dyn group member that reads the band-limited sawtooth of a note.
#pragma once
#include "components/InstEynBase.h"

class CInstEynSaw : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynSaw"; }

    static constexpr WORD kTypeId = 254;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
};
