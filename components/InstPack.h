// CInstPack: one poly stream from four mono streams: lane i of the output is lane i of input i.
#pragma once
#include "components/StreamBlockLayouts.h"
#include "components/TickTemplate.h"
#include "components/UnitRegistrations.h"

extern "C" void PackTick();

class CInstPack : public CInstTickTemplate {
public:
    using CInstTickTemplate::CInstTickTemplate;
    // Leaves every unit it registered with.
    ~CInstPack() override;
    const char* GetClassName() const override { return "CInstPack"; }

    static constexpr WORD kTypeId = 305;
    static constexpr int kInputs = 4;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void ReleaseDynCode(CDynCode* unit) override;
    // Per sample.
    short GetSpeedLeft(UINT stamp, int index) override;

protected:
    // Whatever output index is asked, the one block of the unit.
    void Build(CDynCode* unit) override;

private:
    CUnitRegistrations m_registrations;
};
