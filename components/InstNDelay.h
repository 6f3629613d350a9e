// CInstNDelay: a four-lane stream delay of up to 65,535 ticks, each lane by its own time,
// through one ring buffer per code unit (InstNDelay.S). The unit owns the ring, clears a
// lane of it when a new voice takes the lane, and frees it with the unit.
#pragma once
#include "components/TickTemplate.h"

extern "C" void NDelayTick();

class CInstNDelay : public CInstTickTemplate {
public:
    using CInstTickTemplate::CInstTickTemplate;
    const char* GetClassName() const override { return "CInstNDelay"; }

    static constexpr WORD kTypeId = 151;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    // Per sample.
    short GetSpeedLeft(UINT stamp, int index) override;

protected:
    void Build(CDynCode* unit) override;
};
