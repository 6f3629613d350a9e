// CInstEynWrap: its first Dyn slot wrapped by its second, lane by lane.
#pragma once
#include "components/InstEyn21.h"

class CInstEynWrap : public CInstEyn21 {
public:
    using CInstEyn21::CInstEyn21;
    const char* GetClassName() const override { return "CInstEynWrap"; }

    static constexpr WORD kTypeId = 253;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void AssembleOp(CDynCode* unit, BYTE* buffer, int* position) override;
};
