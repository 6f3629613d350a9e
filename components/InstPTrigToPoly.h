// CInstPTrigToPoly: a poly stream of 1.0 on the ticks of a trigger stream, 0.0 elsewhere.
#pragma once
#include "components/MaskStreams.h"

class CInstPTrigToPoly : public CInstMaskStream {
public:
    using CInstMaskStream::CInstMaskStream;
    const char* GetClassName() const override { return "CInstPTrigToPoly"; }

    static constexpr WORD kTypeId = 314;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

protected:
    void Build(CDynCode* unit) override;
};
