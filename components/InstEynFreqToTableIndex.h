// CInstEynFreqToTableIndex: a Dyn group member that maps each lane's frequency bin (modulo 1,024)
// to the note number whose band-limited table suits it.
#pragma once
#include "components/InstEynOneInput.h"

class CInstEynFreqToTableIndex : public CInstEynOneInput {
public:
    using CInstEynOneInput::CInstEynOneInput;
    const char* GetClassName() const override { return "CInstEynFreqToTableIndex"; }

    static constexpr WORD kTypeId = 256;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    void EmitStep(CDynCode* unit, BYTE* buffer, int* pPosition) override;
};
