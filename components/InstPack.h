// CInstPack: one poly stream from four mono streams: lane i of the output is lane i of input i.
#pragma once
#include "components/PackLayout.h"
#include "components/UnitRegistrations.h"
#include "engine/Inst.h"
#include "engine/codegen/CodeContract.h"

extern "C" void PackTick();

class CInstPack : public CInst {
public:
    using CInst::CInst;
    // Leaves every unit it registered with.
    ~CInstPack() override;
    const char* GetClassName() const override { return "CInstPack"; }

    static constexpr WORD kTypeId = 305;
    static constexpr int kInputs = 4;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // A unit travels down the output once.
    void BuildCodeRight(CDynCode* unit, int index) override;
    // Builds the block on the first request for a unit (whatever the output index), then
    // answers its closure.
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void ReleaseDynCode(CDynCode* unit) override;
    // Per sample.
    short GetSpeedLeft(UINT stamp, int index) override;

    CAnnounceRecord m_announce;
    CBuildRecord m_build;

private:
    void Build(CDynCode* unit);
    CUnitRegistrations m_registrations;
};
