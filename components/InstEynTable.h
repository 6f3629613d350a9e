// CInstEynTable: a Dyn group member that reads one cycle of a sine or cosine, or an exponential
// curve, at each lane's integer index.
#pragma once
#include "components/InstEynBase.h"

class CInstEynTable : public CInstEynBase {
public:
    using CInstEynBase::CInstEynBase;
    const char* GetClassName() const override { return "CInstEynTable"; }

    // The type the component serves, told by its record's id or key: the id that its
    // record saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override;
};
