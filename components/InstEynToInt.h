// CInstEynToInt: a Dyn group member that turns four float lanes into four integer lanes, in the
// processor's rounding mode (to nearest, ties to even).
#pragma once
#include "components/InstEynOneInput.h"

class CInstEynToInt : public CInstEynOneInput {
public:
    using CInstEynOneInput::CInstEynOneInput;
    const char* GetClassName() const override { return "CInstEynToInt"; }

    static constexpr WORD kTypeId = 168;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    void EmitStep(CDynCode* unit, BYTE* buffer, int* pPosition) override;
};
