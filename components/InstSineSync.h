// CInstSineSync: a four-lane sine oscillator whose phase a trigger stream resets. It plays
// like the sine of CInstGen; a lane whose Sync input is 0 on a tick restarts at phase 0.
// Its 640-byte block is the sine's (InstGen.h) with the trigger input behind it.
#pragma once
#include "components/TickTemplate.h"

class CInstSineSync : public CInstTickTemplate {
public:
    using CInstTickTemplate::CInstTickTemplate;
    const char* GetClassName() const override { return "CInstSineSync"; }

    static constexpr WORD kTypeId = 310;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    // Per sample.
    short GetSpeedLeft(UINT stamp, int index) override;

protected:
    void Build(CDynCode* unit) override;
};
